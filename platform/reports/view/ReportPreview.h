#pragma once
// Shows a report's last prepared pages in a preview window kept by the
// form that asks for it: one window per report and form, named after the
// report, made on first use and shown again (with the new pages) after
// the user closed it; it goes with the form.
class QWidget;

namespace zreport {

class PreviewWindow;
class Report;

// Gives the window `report`'s prepared pages and preview options and shows
// it, modeless, in front.
PreviewWindow& showPreview(const Report& report, QWidget& owner);

} // namespace zreport
