// The order ResultList is shown in: each key with its ties, Descending, unknown facts, and how
// a new order moves the rows without losing the selection or the list order.
#include "resultlistmodel.h"
#include "resultorder.h"

#include <QItemSelectionModel>
#include <QtTest>

using namespace quarrow;

Q_DECLARE_METATYPE(quarrow::SortKey)

namespace {

// Names are collated as the system locale reads them; the table's ties ("IMG9" and "img9") are
// English ones (a Turkish "I" is no capital "i"), so the test reads them in the C locale, which
// the order takes as English. Set before the application reads its locale.
const bool kEnglishCollation = qputenv("LC_ALL", "C.UTF-8");

ResultFacts Facts(qint64 size, int width, int height, int day, int orientation = 0)
{
    ResultFacts facts;
    facts.known = true;
    facts.size = size;
    facts.modified = QDateTime(QDate(2026, 1, day), QTime(12, 0), QTimeZone::utc());
    facts.properties = {true, width, height, 8, 3, 72};
    facts.properties.orientation = orientation;
    return facts;
}

// Rows in list order, with ties in every key: r3 has no facts, r4 no readable properties, r5
// is stored 120 x 20 and shown turned a quarter (20 x 120).
const QStringList kFiles = {"/p/b/img10.png", "/p/a/IMG9.png", "/p/b/img9.png",
                            "/p/a/img10.png", "/p/c/Img2.png", "/p/c/img3.png"};

QList<ResultFacts> TableFacts()
{
    ResultFacts unreadable = Facts(50, 0, 0, 1);
    unreadable.properties = {};
    return {Facts(300, 100, 50, 2),
            Facts(100, 50, 100, 1),
            Facts(300, 100, 20, 2),
            ResultFacts{},
            unreadable,
            Facts(200, 120, 20, 3, 6)};
}

// The list rows of @p model's files, as "r<row>".
QStringList ListRows(const ResultListModel &model)
{
    QStringList rows;
    for (const QString &file : model.files())
        rows << QStringLiteral("r%1").arg(kFiles.indexOf(file));
    return rows;
}

} // namespace

class TestResultOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keysAndTies_data();
    void keysAndTies();
    void storedValues_data();
    void storedValues();
    void reorderKeepsSelectionAndListOrder();
};

void TestResultOrder::keysAndTies_data()
{
    QTest::addColumn<SortKey>("key");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QString>("rows");

    QTest::newRow("list order") << SortKey::ListOrder << false << "r0 r1 r2 r3 r4 r5";
    QTest::newRow("list order has no direction")
        << SortKey::ListOrder << true << "r0 r1 r2 r3 r4 r5";
    // Numbers by value, case ignored: "IMG9" and "img9" tie.
    QTest::newRow("name") << SortKey::Name << false << "r4 r5 r1 r2 r0 r3";
    QTest::newRow("name descending") << SortKey::Name << true << "r0 r3 r1 r2 r5 r4";
    QTest::newRow("folder") << SortKey::Folder << false << "r1 r3 r0 r2 r4 r5";
    QTest::newRow("folder descending") << SortKey::Folder << true << "r4 r5 r0 r2 r1 r3";
    QTest::newRow("date") << SortKey::Date << false << "r1 r4 r0 r2 r5 r3";
    QTest::newRow("date descending") << SortKey::Date << true << "r5 r0 r2 r1 r4 r3";
    QTest::newRow("file size") << SortKey::FileSize << false << "r4 r1 r5 r0 r2 r3";
    QTest::newRow("file size descending") << SortKey::FileSize << true << "r0 r2 r5 r1 r4 r3";
    QTest::newRow("pixels") << SortKey::Pixels << false << "r2 r5 r0 r1 r3 r4";
    QTest::newRow("pixels descending") << SortKey::Pixels << true << "r0 r1 r5 r2 r3 r4";
    // Sides as shown: r5 is the narrowest and the tallest.
    QTest::newRow("width") << SortKey::Width << false << "r5 r1 r0 r2 r3 r4";
    QTest::newRow("width descending") << SortKey::Width << true << "r0 r2 r1 r5 r3 r4";
    QTest::newRow("height") << SortKey::Height << false << "r2 r0 r1 r5 r3 r4";
    QTest::newRow("height descending") << SortKey::Height << true << "r5 r1 r0 r2 r3 r4";
}

// The same order whether it is chosen for the shown list or was chosen before the list came,
// each file keeping its facts; list order comes back.
void TestResultOrder::keysAndTies()
{
    QFETCH(SortKey, key);
    QFETCH(bool, descending);
    QFETCH(QString, rows);
    const QStringList expected = rows.split(u' ');
    const QList<ResultFacts> facts = TableFacts();

    ResultListModel shown;
    shown.setResults(kFiles, facts);
    shown.setOrder({key, descending});
    QCOMPARE(ListRows(shown), expected);
    for (int row = 0; row < shown.rowCount(); ++row)
        QCOMPARE(shown.factsAt(row).size, facts.at(kFiles.indexOf(shown.files().at(row))).size);

    ResultListModel next;
    next.setOrder({key, descending});
    next.setResults(kFiles, facts);
    QCOMPARE(ListRows(next), expected);

    shown.setOrder({});
    QCOMPARE(shown.files(), kFiles);
}

void TestResultOrder::storedValues_data()
{
    QTest::addColumn<int>("sortBy");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<SortKey>("key");
    QTest::addColumn<bool>("expectedDescending");

    QTest::newRow("list order") << 0 << false << SortKey::ListOrder << false;
    QTest::newRow("date descending") << 3 << true << SortKey::Date << true;
    QTest::newRow("height") << 7 << false << SortKey::Height << false;
    QTest::newRow("beyond the keys") << 8 << true << SortKey::ListOrder << false;
    QTest::newRow("negative") << -1 << false << SortKey::ListOrder << false;
}

void TestResultOrder::storedValues()
{
    QFETCH(int, sortBy);
    QFETCH(bool, descending);
    QFETCH(SortKey, key);
    QFETCH(bool, expectedDescending);
    QCOMPARE(ResultOrderFor(sortBy, descending), (ResultOrder{key, expectedDescending}));
}

// A new order is one layout change: the selected and current files stay selected and current,
// rows removed meanwhile leave the others in list order.
void TestResultOrder::reorderKeepsSelectionAndListOrder()
{
    ResultListModel model;
    model.setResults(kFiles, TableFacts());
    QItemSelectionModel selection(&model);
    selection.setCurrentIndex(model.index(1), QItemSelectionModel::ClearAndSelect);
    selection.select(model.index(4), QItemSelectionModel::Select);
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

    model.setOrder({SortKey::Name, true});
    QCOMPARE(layout.size(), 1);
    QCOMPARE(reset.size(), 0);
    QCOMPARE(selection.currentIndex().data(ResultListModel::PathRole), kFiles[1]);
    QStringList selected;
    for (const QModelIndex &index : selection.selectedIndexes())
        selected << index.data(ResultListModel::PathRole).toString();
    selected.sort();
    QCOMPARE(selected, (QStringList{kFiles[1], kFiles[4]}));

    model.setOrder({SortKey::Name, true});
    QCOMPARE(layout.size(), 1); // nothing moved, nothing said

    model.removeFiles({kFiles[0], kFiles[2]});
    model.setOrder({});
    QCOMPARE(model.files(), (QStringList{kFiles[1], kFiles[3], kFiles[4], kFiles[5]}));
}

QTEST_GUILESS_MAIN(TestResultOrder)
#include "tst_resultorder.moc"
