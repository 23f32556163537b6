#include "translatemessage.h"

namespace quarrow {

QString TranslateMessage(const QString &text)
{
    return text;
}

} // namespace quarrow
