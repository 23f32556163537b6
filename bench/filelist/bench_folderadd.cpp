// Measures how long the GUI thread stalls while "Add Folder" walks a large folder tree: a
// 10 ms timer runs throughout, and the largest gap between its ticks is the longest stall.
// The measurement ends once the view has painted itself with the list the walk handed over,
// so the hand-over, the refresh and the first paint all count. Fails when the walk finds no
// file or nothing is painted within two minutes.
// Usage: bench_folderadd FOLDER   (run under xvfb-run or with QT_QPA_PLATFORM=offscreen)
#include "appsettings.h"
#include "filelistmodel.h"
#include "filespage.h"

#include <cstdio>
#include <functional>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QTableView>
#include <QTimer>
#include <utility>

using namespace quarrow;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_folderadd FOLDER\n");
        return 2;
    }
    AppSettings settings;
    settings.AddFolderPath = QString::fromLocal8Bit(argv[1]);
    settings.AddFolderIndex = 1; // all files
    settings.SubFolder = true;
    FileListModel fileList;

    FilesPage page(fileList, settings);
    auto *view = page.findChild<QTableView *>(QStringLiteral("ListView1"));
    page.resize(900, 600);
    page.show();

    // Confirm the folder dialog as soon as it is up, with the settings it was given.
    QTimer confirm;
    confirm.setInterval(5);
    QObject::connect(&confirm, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            confirm.stop();
            dialog->accept();
        }
    });

    QElapsedTimer sinceTick;
    qint64 longest = 0;
    bool scanning = false;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (scanning)
            longest = std::max(longest, sinceTick.elapsed());
        sinceTick.restart();
    });

    QElapsedTimer total;
    bool handedOver = false;
    // Ends after the first paint of the view that follows the hand-over.
    class FirstPaint : public QObject
    {
    public:
        std::function<void()> painted;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint && painted)
                QTimer::singleShot(0, this, std::exchange(painted, nullptr));
            return QObject::eventFilter(watched, event);
        }
    } firstPaint;
    QObject::connect(&page, &FilesPage::scanFinished, [&] {
        handedOver = true;
        view->viewport()->installEventFilter(&firstPaint);
        firstPaint.painted = [&] {
            longest = std::max(longest, sinceTick.elapsed());
            std::printf("files: %lld, walk, hand-over and first paint: %lld ms, "
                        "longest GUI stall: %lld ms\n",
                        (long long)fileList.rowCount(), (long long)total.elapsed(),
                        (long long)longest);
            app.exit(fileList.rowCount() > 0 ? 0 : 1);
        };
    });
    QTimer::singleShot(120000, [&] {
        std::fprintf(stderr, "bench_folderadd: %s\n",
                     handedOver ? "the view was not painted" : "the walk did not end");
        app.exit(1);
    });
    QTimer::singleShot(0, [&] {
        confirm.start();
        ticker.start();
        sinceTick.start();
        total.start();
        scanning = true;
        page.AddFolderBtnClick();
    });
    return app.exec();
}
