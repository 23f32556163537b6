// Times the filter list commands on a large list in the filter page's panel: loading a list file
// of ROWS rows (default 100000) with its repaint, Down with every row selected, Up with one,
// and Remove with every other row selected; then a search of one file through every row.
// Usage: bench_filterlist [ROWS]
// (run under xvfb-run or with QT_QPA_PLATFORM=offscreen)
#include "appsettings.h"
#include "filterlistmodel.h"
#include "filterlistpanel.h"
#include "searchrunner.h"

#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>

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

/** A search of one file through every row of @p rows, as the window runs it. */
void searchOneFile(const QTemporaryDir &dir, const FilterList &rows)
{
    const QString image = dir.filePath(QStringLiteral("one.png"));
    QImage(16, 16, QImage::Format_RGB32).save(image);
    SearchRunner runner;
    QSignalSpy finished(&runner, &SearchRunner::finished);
    QElapsedTimer clock;
    clock.start();
    runner.start(QStringList{image}, [&rows](int row) -> std::optional<FilterEntry> {
        return row < rows.size() ? std::optional(rows.at(row)) : std::nullopt;
    });
    finished.wait(600000);
    std::printf("search of one file through every row: %lld ms\n", clock.elapsed());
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

    // The page's controls in a plain window, as the main window lays them out.
    AppSettings settings;
    FilterListModel model;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *view = new QTableView;
    layout->addWidget(view);
    FilterListControls c;
    c.ListViewFilters = view;
    for (QAbstractButton **button :
         {&c.AddFilterBtn, &c.ButtonEdit, &c.RemoveFilters, &c.ClearFilters, &c.ButtonUp,
          &c.ButtonDown, &c.ImportFiltersBtn, &c.ExportFiltersBtn}) {
        *button = new QPushButton;
        layout->addWidget(*button);
    }
    auto *panel = new FilterListPanel(c, model, settings, &window);
    window.resize(914, 654);
    window.show();
    QCoreApplication::processEvents();
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    std::printf("rows %d\n", rows);
    const qint64 load = timed([&] { panel->loadList(path); });
    std::printf("load: %lld ms, %lld insertion(s)\n", load, qint64(inserted.count()));
    const FilterList loaded = model.rows();
    view->selectAll();
    std::printf("down, all selected: %lld ms\n", timed([&] { panel->moveSelectedDown(); }));
    view->clearSelection();
    view->selectRow(rows / 2);
    std::printf("up, one row selected: %lld ms\n", timed([&] { panel->moveSelectedUp(); }));
    selectEveryOtherRow(view);
    std::printf("remove, every other row selected: %lld ms\n",
                timed([&] { panel->removeSelectedRows(); }));
    std::printf("clear: %lld ms\n", timed([&] { panel->clearRows(); }));
    searchOneFile(dir, loaded);
    return 0;
}
