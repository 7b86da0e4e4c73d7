#pragma once

class QObject;

namespace Platform {

// The integer "Tag" of a control, kept as the dynamic property "Tag"; 0 when
// never set.
int tagOf(const QObject* object);
void setTag(QObject* object, int tag);

} // namespace Platform
