#pragma once
// The schema, the demo users and the logos are compiled into this static
// library; its entry points register them once before first use.
namespace appsrv {
void ensureResources();
} // namespace appsrv
