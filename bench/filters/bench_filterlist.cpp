// Times the filter list commands on a large list in the real main window: loading a list file
// of ROWS rows (default 100000) with its repaint, Down with every row selected, Up with one,
// and Remove with every other row selected. Usage: bench_filterlist [ROWS]
// (run under xvfb-run or with QT_QPA_PLATFORM=offscreen)
#include "filterlistmodel.h"
#include "filterlistpanel.h"
#include "tquarrow_form1.h"

#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>

using namespace quarrow;

namespace {

QString writeList(const QTemporaryDir &dir, int rows)
{
    QByteArray bytes;
    for (int i = 0; i < rows; ++i)
        bytes += "Width\r\nWidth1Cond=0;WidthCond=" + QByteArray::number(i) + ";\r\n";
    const QString path = dir.filePath(QStringLiteral("large.filters"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

void selectEveryOtherRow(QTableView *view)
{
    QItemSelection selection;
    for (int row = 0; row < view->model()->rowCount(); row += 2)
        selection.select(view->model()->index(row, 0), view->model()->index(row, 1));
    view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

template <class F> qint64 timed(F &&work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    QCoreApplication::processEvents(); // the repaint belongs to the command
    return clock.elapsed();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rows = argc > 1 ? QByteArray(argv[1]).toInt() : 100000;
    QTemporaryDir dir;
    const QString path = writeList(dir, rows);

    TQuarrow_Form1 window;
    window.show();
    QCoreApplication::processEvents();
    auto *panel = window.findChild<FilterListPanel *>();
    auto *view = window.findChild<QTableView *>(QStringLiteral("ListViewFilters"));
    QSignalSpy inserted(&window.filterListModel(), &QAbstractItemModel::rowsInserted);

    std::printf("rows %d\n", rows);
    const qint64 load = timed([&] { panel->loadList(path); });
    std::printf("load: %lld ms, %lld insertion(s)\n", load, qint64(inserted.count()));
    view->selectAll();
    std::printf("down, all selected: %lld ms\n", timed([&] { panel->ButtonDownClick(); }));
    view->clearSelection();
    view->selectRow(rows / 2);
    std::printf("up, one row selected: %lld ms\n", timed([&] { panel->ButtonUpClick(); }));
    selectEveryOtherRow(view);
    std::printf("remove, every other row selected: %lld ms\n",
                timed([&] { panel->RemoveFiltersClick(); }));
    std::printf("clear: %lld ms\n", timed([&] { panel->ClearFiltersClick(); }));
    return 0;
}
