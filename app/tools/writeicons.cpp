// Writes the program's icon as PNG files into a hicolor icon theme tree:
// quarrow_writeicons FOLDER NAME  ->  FOLDER/<n>x<n>/apps/NAME.png for the usual sizes.
#include "appicons.h"

#include <cstdio>
#include <QDir>
#include <QGuiApplication>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: quarrow_writeicons FOLDER NAME\n");
        return 2;
    }
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(args[1], QString::number(size));
        const QString file = folder + u'/' + args[2] + QStringLiteral(".png");
        if (!QDir().mkpath(folder) ||
            !quarrow::AppIconImage(quarrow::AppIcon::Application, size).save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
