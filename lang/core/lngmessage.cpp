#include "lngmessage.h"

#include "lngdocument.h"
#include "lngtext.h"

#include <QFileInfo>

namespace quarrow {

QString LngTranslateMessage(const QString &fileName, const QString &message)
{
    const TextAround parts = SplitAroundCore(message);
    QString result = message;
    const QString key = RemoveEnter(parts.core);
    if (!key.isEmpty() && !fileName.isEmpty() && QFileInfo::exists(fileName)) {
        const LngDocument doc = LngDocument::Load(fileName);
        std::optional<QString> found = doc.Find(QStringLiteral("Messages"), key);
        if (!found && !key.startsWith(u'#'))
            found = doc.Find(QStringLiteral("LngCaptions"), key);
        result = parts.lead + found.value_or(key) + parts.tail;
    }
    return RestoreEnter(result);
}

void LngTranslateStrings(const QString &fileName, QStringList &lines, const QString &section)
{
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return;
    lines = LngDocument::Load(fileName).Keys(section);
    for (QString &line : lines) {
        if (line.toUpper() == QLatin1String("{ENTER}"))
            line.clear();
        else
            line = RestoreEnter(line);
    }
}

} // namespace quarrow
