/*
 * Keeps an integer on any QObject as the dynamic property "Tag"; a null object reads 0 and ignores
 * writes.
 */
#include "Tag.h"

#include <QObject>
#include <QVariant>

namespace Platform {

int tagOf(const QObject* object)
{
    return object ? object->property("Tag").toInt() : 0;
}

void setTag(QObject* object, int tag)
{
    if (object)
        object->setProperty("Tag", tag);
}

} // namespace Platform
