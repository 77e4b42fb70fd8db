/*
 * Builds one form holding the rows for objects and bands, then shows the rows that fit the current
 * selection. Data runs in a circle: a widget's signal turns into a call of DesignDocument::change,
 * and the document's changed and selectionChanged signals lead to refresh, which writes the values
 * back into the widgets with their signals blocked. The widgets are a view of the document, not a
 * second copy to keep in step. Lengths are millimetres in the document and centimetres on screen,
 * so writing multiplies by 10 and reading divides by 10.
 */
#include "reports/designer/PropertyPanel.h"

#include "components/Application.h"
#include "components/UserError.h"
#include "reports/core/Expression.h"
#include "reports/core/ReportDataSource.h"
#include "reports/designer/DesignDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace zreport {

namespace {

// Only the starting choices: refresh appends a family that an object uses and this list lacks. The
// names pass through QLatin1String, so they have to stay plain ASCII.
const char* const kFamilies[] = {"Arial", "Times New Roman", "Courier New", "MS Sans Serif"};
// The position in this table is also the index in the combo box: build adds the names in table
// order and the activated handler reads the row with the index it receives. Row 0 doubles as the
// fallback of indexOf. kVertical and kShifts follow the same rule.
const std::pair<Qt::Alignment::Int, const char*> kHorizontal[] = {{Qt::AlignLeft, "Izquierda"},
                                                                  {Qt::AlignHCenter, "Centro"},
                                                                  {Qt::AlignRight, "Derecha"},
                                                                  {Qt::AlignJustify, "Justificado"}};
const std::pair<Qt::Alignment::Int, const char*> kVertical[] = {
    {Qt::AlignTop, "Arriba"}, {Qt::AlignVCenter, "Centro"}, {Qt::AlignBottom, "Abajo"}};
const std::pair<Shift, const char*> kShifts[] = {{Shift::Never, "No se desplaza"},
                                                 {Shift::WhenOverlapped, "Baja si lo tapan"},
                                                 {Shift::Always, "Baja con lo de arriba"}};
// Index i ties a side to frameSides_[i], to the object names ChkMarco0 to ChkMarco3 and to a cell
// of the grid, so the number of rows has to match that array and the loops over it.
const std::pair<int, const char*> kSides[] = {
    {Frame::Left, "Izquierda"}, {Frame::Top, "Arriba"}, {Frame::Right, "Derecha"}, {Frame::Bottom, "Abajo"}};

// The names are UTF-8 and need QString::fromUtf8; read as Latin-1, the accented letter of "Línea"
// would come out as two characters.
const char* kindName(ObjectKind kind)
{
    switch (kind) {
    case ObjectKind::Text:
        return "Texto";
    case ObjectKind::Picture:
        return "Imagen";
    case ObjectKind::Line:
        return "Línea";
    }
    return "";
}

// Finds the table row, and with it the combo index, of a value. A value the table lacks gives 0,
// so the combo shows the first choice while the object keeps what it has. In kVertical,
// AlignBottom gives 2 and an alignment with no vertical flag gives 0, "Arriba".
template <class T, std::size_t N>
int indexOf(const std::pair<T, const char*> (&list)[N], T value)
{
    for (std::size_t i = 0; i < N; ++i)
        if (list[i].first == value)
            return int(i);
    return 0;
}

} // namespace

// The document is held by reference and has to outlive the panel.
PropertyPanel::PropertyPanel(DesignDocument& document, QWidget* parent)
    : QWidget(parent),
      document_(document)
{
    setObjectName(QStringLiteral("PanelPropiedades"));
    // The widgets must exist before the first refresh, which uses them without checking for null.
    build();
    connect(&document_, &DesignDocument::selectionChanged, this, &PropertyPanel::refresh);
    connect(&document_, &DesignDocument::changed, this, &PropertyPanel::refresh);
    refresh();
}

// Setting the range can move the value of a new box, for example from 0 to a minimum of 4. Callers
// connect valueChanged only after this returns, so building the panel records no edit.
QDoubleSpinBox* PropertyPanel::numberBox(const char* name, double minimum, double maximum, double step,
                                         const char* unit)
{
    auto* box = new QDoubleSpinBox(this);
    box->setObjectName(QLatin1String(name));
    box->setRange(minimum, maximum);
    // For lengths, two decimals of a centimetre make 0.1 mm the finest value that can be shown or
    // entered.
    box->setDecimals(2);
    box->setSingleStep(step);
    box->setSuffix(QLatin1String(unit));
    box->setKeyboardTracking(false); // one step per value, not per digit typed
    return box;
}

QDoubleSpinBox* PropertyPanel::lengthBox(const char* name, double minimumCm)
{
    return numberBox(name, minimumCm, 100.0, 0.1, " cm");
}

QDoubleSpinBox* PropertyPanel::pointsBox(const char* name, double minimum, double maximum, double step)
{
    return numberBox(name, minimum, maximum, step, " pt");
}

// The common path for changes to the selected object; a band's height takes its own. Without a
// selected object it does nothing. The description carries a %1 that receives the object's name,
// and the change is applied inside DesignDocument::change, so one call makes one undo step.
void PropertyPanel::edit(const QString& description, const std::function<void(ReportObject&)>& change)
{
    const QString name = document_.selectedObject();
    if (name.isEmpty() || !document_.object())
        return;
    // The object is looked up by name in the template handed to the lambda, not through the
    // pointer that document_.object() gave, so the change lands in that template. The result is
    // dereferenced unchecked: the name must exist there.
    document_.change(description.arg(name), [&](ReportTemplate& t) { change(*t.object(name)); });
}

void PropertyPanel::build()
{
    form_ = new QFormLayout(this);
    form_->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("LblSeleccion"));
    title_->setWordWrap(true);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    form_->addRow(title_);

    // A position may be negative, down to -10 cm, while width and height stop at 0.
    left_ = lengthBox("SpnIzquierda", -10.0);
    top_ = lengthBox("SpnArriba", -10.0);
    width_ = lengthBox("SpnAncho", 0.0);
    height_ = lengthBox("SpnAlto", 0.0);
    form_->addRow(QStringLiteral("Izquierda:"), left_);
    form_->addRow(QStringLiteral("Arriba:"), top_);
    form_->addRow(QStringLiteral("Ancho:"), width_);
    form_->addRow(QStringLiteral("Alto:"), height_);
    // Connects one box to one setter on the rectangle. The setters capture nothing, which is what
    // lets them convert to plain function pointers. Typing 2.5 cm calls the setter with 25 mm.
    const auto place = [this](QDoubleSpinBox* box, void (*set)(QRectF&, double)) {
        connect(box, &QDoubleSpinBox::valueChanged, this, [this, set](double cm) {
            edit(QStringLiteral("Cambiar la posición de %1"), [&](ReportObject& o) { set(o.rectMm, cm * 10.0); });
        });
    };
    // moveLeft and moveTop shift the whole rectangle and keep its size; setLeft or setTop would
    // hold the opposite edge and change the width or height instead.
    place(left_, [](QRectF& r, double mm) { r.moveLeft(mm); });
    place(top_, [](QRectF& r, double mm) { r.moveTop(mm); });
    place(width_, [](QRectF& r, double mm) { r.setWidth(mm); });
    place(height_, [](QRectF& r, double mm) { r.setHeight(mm); });

    text_ = new QLineEdit(this);
    text_->setObjectName(QStringLiteral("EdtTexto"));
    text_->setToolTip(QStringLiteral("Texto fijo y expresiones entre corchetes: [Conjunto.\"CAMPO\"], [variable], "
                                     "[PAGE#], [DATE], [TIME], [COUNT(banda)]"));
    form_->addRow(QStringLiteral("Texto:"), text_);
    // editingFinished also fires when the focus merely leaves the field, so the text is compared
    // first; otherwise tabbing through would add undo steps that change nothing.
    connect(text_, &QLineEdit::editingFinished, this, [this] {
        const ReportObject* o = document_.object();
        if (o && o->text != text_->text())
            edit(QStringLiteral("Cambiar el texto de %1"), [t = text_->text()](ReportObject& x) { x.text = t; });
    });
    insert_ = new QComboBox(this);
    insert_->setObjectName(QStringLiteral("CmbInsertarCampo"));
    insert_->addItem(QStringLiteral("Insertar campo o variable…"));
    // The list is filled once, here. Data sets, fields or variables added to the definition later
    // do not show up in it.
    const ReportDefinition& d = document_.definition();
    for (const QString& ds : d.dataSetNames())
        for (const QString& f : d.dataSet(ds)->fieldNames())
            insert_->addItem(QStringLiteral("[%1.\"%2\"]").arg(ds, f));
    for (const ReportVariable& v : d.variables)
        insert_->addItem(QStringLiteral("[%1]").arg(v.name));
    for (const auto& [name, value] : d.scriptVariables)
        insert_->addItem(QStringLiteral("[%1]").arg(name));
    for (const char* system : {"[PAGE#]", "[DATE]", "[TIME]"})
        insert_->addItem(QLatin1String(system));
    form_->addRow(QString(), insert_);
    // Entry 0 is the prompt and inserts nothing. The expression is read before the combo returns
    // to the prompt, and that return does not re-enter this handler because activated reports only
    // choices made by the user.
    connect(insert_, &QComboBox::activated, this, [this](int index) {
        if (index <= 0)
            return;
        const QString expression = insert_->itemText(index);
        insert_->setCurrentIndex(0);
        // The expression goes to the end of the object's text, not to the cursor position in the
        // text field.
        edit(QStringLiteral("Insertar un campo en %1"), [&](ReportObject& o) { o.text += expression; });
    });

    family_ = new QComboBox(this);
    family_->setObjectName(QStringLiteral("CmbFuente"));
    for (const char* f : kFamilies)
        family_->addItem(QLatin1String(f));
    points_ = pointsBox("SpnPuntos", 4, 72, 0.5);
    bold_ = new QCheckBox(QStringLiteral("Negrita"), this);
    bold_->setObjectName(QStringLiteral("ChkNegrita"));
    italic_ = new QCheckBox(QStringLiteral("Cursiva"), this);
    italic_->setObjectName(QStringLiteral("ChkCursiva"));
    form_->addRow(QStringLiteral("Fuente:"), family_);
    // Size, bold and italic share one form row. The layout makes fontRow their parent, and refresh
    // relies on that when it passes points_->parentWidget() to showRows.
    auto* fontRow = new QWidget(this);
    auto* fontLayout = new QHBoxLayout(fontRow);
    fontLayout->setContentsMargins(0, 0, 0, 0);
    fontLayout->addWidget(points_);
    fontLayout->addWidget(bold_);
    fontLayout->addWidget(italic_);
    form_->addRow(QString(), fontRow);
    // activated, unlike currentIndexChanged, stays silent when code sets the index; the other
    // combo boxes of the panel use it too.
    connect(family_, &QComboBox::activated, this, [this](int i) {
        edit(QStringLiteral("Cambiar la fuente de %1"),
             [f = family_->itemText(i)](ReportObject& o) { o.font.family = f; });
    });
    connect(points_, &QDoubleSpinBox::valueChanged, this, [this](double pt) {
        edit(QStringLiteral("Cambiar el tamaño de letra de %1"), [pt](ReportObject& o) { o.font.pointSize = pt; });
    });
    connect(bold_, &QCheckBox::toggled, this,
            [this](bool on) { edit(QStringLiteral("Negrita en %1"), [on](ReportObject& o) { o.font.bold = on; }); });
    connect(italic_, &QCheckBox::toggled, this,
            [this](bool on) { edit(QStringLiteral("Cursiva en %1"), [on](ReportObject& o) { o.font.italic = on; }); });

    horizontal_ = new QComboBox(this);
    horizontal_->setObjectName(QStringLiteral("CmbAlineacion"));
    for (const auto& [a, name] : kHorizontal)
        horizontal_->addItem(QString::fromUtf8(name));
    vertical_ = new QComboBox(this);
    vertical_->setObjectName(QStringLiteral("CmbAlineacionVertical"));
    for (const auto& [a, name] : kVertical)
        vertical_->addItem(QString::fromUtf8(name));
    form_->addRow(QStringLiteral("Alineación:"), horizontal_);
    form_->addRow(QStringLiteral("Vertical:"), vertical_);
    // Horizontal and vertical alignment share one set of flags. The mask keeps the vertical part
    // and the table supplies the horizontal one: with right and bottom set, choosing row 0 gives
    // left and bottom.
    connect(horizontal_, &QComboBox::activated, this, [this](int i) {
        edit(QStringLiteral("Alinear %1"), [i](ReportObject& o) {
            o.alignment = Qt::Alignment((o.alignment & Qt::AlignVertical_Mask) | kHorizontal[i].first);
        });
    });
    connect(vertical_, &QComboBox::activated, this, [this](int i) {
        edit(QStringLiteral("Alinear %1"), [i](ReportObject& o) {
            o.alignment = Qt::Alignment((o.alignment & Qt::AlignHorizontal_Mask) | kVertical[i].first);
        });
    });

    frameRow_ = new QWidget(this);
    auto* frameLayout = new QGridLayout(frameRow_);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    // Cells fill row by row: i = 2, the right side, lands in row 1, column 0.
    for (int i = 0; i < 4; ++i) {
        frameSides_[i] = new QCheckBox(QString::fromUtf8(kSides[i].second), frameRow_);
        frameSides_[i]->setObjectName(QStringLiteral("ChkMarco%1").arg(i));
        frameLayout->addWidget(frameSides_[i], i / 2, i % 2);
        // Each side is one bit of frame.sides, set or cleared without touching the others. With
        // left and top set, unticking top leaves left alone.
        connect(frameSides_[i], &QCheckBox::toggled, this, [this, i](bool on) {
            edit(QStringLiteral("Cambiar el marco de %1"), [&](ReportObject& o) {
                o.frame.sides = on ? (o.frame.sides | kSides[i].first) : (o.frame.sides & ~kSides[i].first);
            });
        });
    }
    frameWidth_ = pointsBox("SpnGrosorMarco", 0.25, 10, 0.25);
    form_->addRow(QStringLiteral("Marco:"), frameRow_);
    form_->addRow(QStringLiteral("Grosor del marco:"), frameWidth_);
    connect(frameWidth_, &QDoubleSpinBox::valueChanged, this, [this](double pt) {
        edit(QStringLiteral("Cambiar el marco de %1"), [pt](ReportObject& o) { o.frame.widthPt = pt; });
    });

    wrap_ = new QCheckBox(QStringLiteral("Partir en líneas"), this);
    wrap_->setObjectName(QStringLiteral("ChkAjustarLineas"));
    grow_ = new QCheckBox(QStringLiteral("Crecer con el texto"), this);
    grow_->setToolTip(QStringLiteral("El objeto crece hacia abajo hasta mostrar todas las líneas de su texto"));
    grow_->setObjectName(QStringLiteral("ChkCrecer"));
    shift_ = new QComboBox(this);
    shift_->setObjectName(QStringLiteral("CmbDesplazar"));
    for (const auto& [s, name] : kShifts)
        shift_->addItem(QString::fromUtf8(name));
    form_->addRow(QString(), wrap_);
    form_->addRow(QString(), grow_);
    form_->addRow(QStringLiteral("Desplazamiento:"), shift_);
    connect(wrap_, &QCheckBox::toggled, this, [this](bool on) {
        edit(QStringLiteral("Partir en líneas %1"), [on](ReportObject& o) { o.wordWrap = on; });
    });
    connect(grow_, &QCheckBox::toggled, this,
            [this](bool on) { edit(QStringLiteral("Crecer %1"), [on](ReportObject& o) { o.growToTallest = on; }); });
    connect(shift_, &QComboBox::activated, this, [this](int i) {
        edit(QStringLiteral("Desplazamiento de %1"), [i](ReportObject& o) { o.shift = kShifts[i].first; });
    });

    pictureField_ = new QLineEdit(this);
    pictureField_->setObjectName(QStringLiteral("EdtCampoImagen"));
    pictureField_->setPlaceholderText(QStringLiteral("Conjunto.CAMPO (vacío: imagen fija)"));
    form_->addRow(QStringLiteral("Campo de imagen:"), pictureField_);
    // The stored reference is rebuilt as "dataset.field", or as empty without a data set, and
    // compared with the input so that leaving the field untouched adds no undo step.
    connect(pictureField_, &QLineEdit::editingFinished, this, [this] {
        const QString value = pictureField_->text().trimmed();
        const ReportObject* o = document_.object();
        if (!o ||
            value == (o->pictureDataSet.isEmpty() ? QString() : o->pictureDataSet + QLatin1Char('.') + o->pictureField))
            return;
        const std::optional<FieldReference> f = parseFieldReference(value);
        // Empty input is allowed and means a fixed picture. Other input that does not parse is
        // reported and leaves the document as it was.
        if (!value.isEmpty() && !f) {
            zorvik::Application::instance().showMessage(
                zorvik::MessageKind::Error,
                QStringLiteral("Escriba el campo de la imagen como Conjunto.CAMPO, por ejemplo QryGnEmpre.BMP_REPO."));
            return;
        }
        // Without a parsed reference both parts are cleared together. The stored image is not
        // touched here.
        edit(QStringLiteral("Cambiar el campo de imagen de %1"), [&](ReportObject& x) {
            x.pictureDataSet = f ? f->dataSet : QString();
            x.pictureField = f ? f->field : QString();
        });
    });
    pictureFile_ = new QPushButton(QStringLiteral("Cargar imagen fija…"), this);
    pictureFile_->setObjectName(QStringLiteral("BtnCargarImagen"));
    form_->addRow(QString(), pictureFile_);
    // The guard has to surround the whole handler, because the UserError thrown below must not
    // escape from a slot into Qt's event loop.
    connect(pictureFile_, &QPushButton::clicked, this, [this] {
        zorvik::Application::guarded([this] {
            const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Imagen fija"), QString(),
                                                              QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.bmp)"));
            if (path.isEmpty())
                return;
            // The image is read before edit is called, so an unreadable file ends in an error with
            // no undo step.
            const QImage image(path);
            if (image.isNull())
                throw zorvik::UserError(QStringLiteral("No se pudo leer la imagen %1.").arg(path));
            // Choosing a fixed image also drops the field reference, in the same undo step, so
            // undoing brings both back together.
            edit(QStringLiteral("Cargar la imagen de %1"), [&](ReportObject& o) {
                o.image = image;
                o.pictureDataSet.clear();
                o.pictureField.clear();
            });
        });
    });

    lineWidth_ = pointsBox("SpnGrosorLinea", 0.25, 10, 0.25);
    form_->addRow(QStringLiteral("Grosor:"), lineWidth_);
    connect(lineWidth_, &QDoubleSpinBox::valueChanged, this, [this](double pt) {
        edit(QStringLiteral("Cambiar el grosor de %1"), [pt](ReportObject& o) { o.lineWidthPt = pt; });
    });

    bandHeight_ = lengthBox("SpnAltoBanda", 0.0);
    form_->addRow(QStringLiteral("Alto de la banda:"), bandHeight_);
    // A band is not an object, so edit cannot be used. The pattern is the same: take the name,
    // check that a band is there, then find it by name in the template being changed.
    connect(bandHeight_, &QDoubleSpinBox::valueChanged, this, [this](double cm) {
        const QString band = document_.selectedBand();
        if (document_.band())
            document_.change(QStringLiteral("Cambiar el alto de %1").arg(band),
                             [&](ReportTemplate& t) { t.band(band)->heightMm = cm * 10.0; });
    });
}

// Hides or shows a field together with its label. Each widget must be the one that was added to
// the form as the row's field, not a child inside it.
void PropertyPanel::showRows(const QList<QWidget*>& rows, bool visible)
{
    for (QWidget* w : rows)
        form_->setRowVisible(w, visible);
}

void PropertyPanel::refresh()
{
    // Showing the selection is no change of it.
    std::vector<std::unique_ptr<QSignalBlocker>> blocks;
    // The search is recursive, so it also reaches the check boxes nested in the frame and font
    // rows. The blockers live until the function returns, early return included. Without them,
    // setValue or setChecked would call edit, and merely selecting an object would change the
    // document.
    for (QWidget* w : findChildren<QWidget*>())
        blocks.push_back(std::make_unique<QSignalBlocker>(w));

    const ReportObject* o = document_.object();
    const BandLayout* b = document_.band();
    const QList<QWidget*> place{left_, top_, width_, height_};
    const QList<QWidget*> textRows{text_, insert_, family_, points_->parentWidget(), horizontal_, vertical_,
                                   wrap_, grow_,   shift_};
    const QList<QWidget*> frameRows{frameRow_, frameWidth_};
    const QList<QWidget*> pictureRows{pictureField_, pictureFile_};
    // Everything is hidden first, then each kind shows its own rows, so nothing remains from the
    // previous selection.
    showRows(place + textRows + frameRows + pictureRows + QList<QWidget*>{lineWidth_}, false);
    // The band height shows only when a band is selected without an object; an object takes
    // precedence.
    showRows({bandHeight_}, b && !o);
    if (!o) {
        title_->setText(b ? QStringLiteral("Banda %1").arg(b->name) : QStringLiteral("Nada seleccionado"));
        if (b)
            bandHeight_->setValue(b->heightMm / 10.0);
        return;
    }
    title_->setText(QStringLiteral("%1 %2").arg(QString::fromUtf8(kindName(o->kind)), o->name));
    showRows(place, true);
    // The boxes round to two decimals and clamp to their range, but with signals blocked this
    // affects only the display. A left edge at 12.34 mm shows as 1.23 cm and stays 12.34 mm until
    // the user edits it.
    left_->setValue(o->rectMm.left() / 10.0);
    top_->setValue(o->rectMm.top() / 10.0);
    width_->setValue(o->rectMm.width() / 10.0);
    height_->setValue(o->rectMm.height() / 10.0);
    showRows(frameRows, o->kind != ObjectKind::Line);
    for (int i = 0; i < 4; ++i)
        frameSides_[i]->setChecked(o->frame.sides & kSides[i].first);
    frameWidth_->setValue(o->frame.widthPt);
    switch (o->kind) {
    case ObjectKind::Text:
        showRows(textRows, true);
        // Setting the text moves the cursor to the end, so a focused field that already holds the
        // right text is left alone.
        if (!text_->hasFocus() || text_->text() != o->text)
            text_->setText(o->text);
        // A combo box that is not editable can select only entries it has, so an unlisted family
        // is added before it is selected. It then stays in the list for other objects.
        if (family_->findText(o->font.family) < 0)
            family_->addItem(o->font.family);
        family_->setCurrentText(o->font.family);
        points_->setValue(o->font.pointSize);
        bold_->setChecked(o->font.bold);
        italic_->setChecked(o->font.italic);
        // The masked flags are cast to the integer type of the table, as indexOf needs the same
        // type for both arguments.
        horizontal_->setCurrentIndex(indexOf(kHorizontal, Qt::Alignment::Int(o->alignment & Qt::AlignHorizontal_Mask)));
        vertical_->setCurrentIndex(indexOf(kVertical, Qt::Alignment::Int(o->alignment & Qt::AlignVertical_Mask)));
        wrap_->setChecked(o->wordWrap);
        grow_->setChecked(o->growToTallest);
        shift_->setCurrentIndex(indexOf(kShifts, o->shift));
        break;
    case ObjectKind::Picture:
        showRows(pictureRows, true);
        pictureField_->setText(o->pictureDataSet.isEmpty() ? QString()
                                                           : o->pictureDataSet + QLatin1Char('.') + o->pictureField);
        break;
    case ObjectKind::Line:
        showRows({lineWidth_}, true);
        lineWidth_->setValue(o->lineWidthPt);
        break;
    }
}

} // namespace zreport
