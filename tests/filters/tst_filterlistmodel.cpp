/*
 * Exercises FilterListModel as a view would use it: rows go in through append(), setRows() or
 * replace(), and come back as cell texts, tooltips and headers. QSignalSpy objects record the
 * model's signals, so the tests can check that a change is announced once and that a refused or
 * empty one is silent. Rows() and Kinds() turn a string such as "ABC" into rows and back, which
 * lets the expected order be written as a short string.
 */
#include "filterlistmodel.h"

#include <QSignalSpy>
#include <QTest>

using namespace quarrow;

namespace {

// Makes one row per character, with parameters derived from the kind: 'A' gives "A" and "K=A;". A
// row whose two texts were separated by a move can be recognised by that.
FilterList Rows(const QString &kinds)
{
    FilterList rows;
    for (QChar kind : kinds)
        rows.append({QString(kind), QStringLiteral("K=%1;").arg(kind)});
    return rows;
}

// Reads the stored rows rather than the displayed cells, so the result shows the order in the
// model itself.
QString Kinds(const FilterListModel &model)
{
    QString kinds;
    for (const FilterEntry &row : model.rows())
        kinds += row.kind;
    return kinds;
}

} // namespace

class TestFilterListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownAsStored();
    void longTextsAreCutShort();
    void moveRows_data();
    void moveRows();
    void changesAreAnnounced();
    void descriptionsReadTheRows();
};

void TestFilterListModel::shownAsStored()
{
    FilterListModel model;
    model.append({{"Width", " Width1Cond=0;WidthCond=800"}, {"??", ""}});
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("Width"));
    QCOMPARE(model.index(0, 1).data().toString(), QStringLiteral(" Width1Cond=0;WidthCond=800"));
    QCOMPARE(model.index(1, 1).data().toString(), QString());
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Parameters"));
    QCOMPARE(model.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Description"));
    // A title set under EditRole must be returned under DisplayRole, replacing the default one.
    QVERIFY(model.setHeaderData(0, Qt::Horizontal, "Filtername", Qt::EditRole));
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(),
             QStringLiteral("Filtername"));
}

// A cell never carries a whole 64 KiB line; the row itself stays whole.
void TestFilterListModel::longTextsAreCutShort()
{
    const QString longKind(64 * 1024, u'K');
    const QString longParams =
        QStringLiteral("Width1Cond=0;WidthCond=x") + QString(64 * 1024, u'9');
    FilterListModel model;
    model.append({{longKind, QString()}, {"Width", longParams}});
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < model.columnCount(); ++column) {
            for (const int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)}) {
                const QString text = model.index(row, column).data(role).toString();
                // The limit is 1000 characters plus one for the ellipsis. It holds for tooltips
                // and for the description too, whose text is built from the row.
                QVERIFY2(text.size() <= 1001, qPrintable(QString::number(text.size())));
            }
        }
    }
    const QString params = model.index(1, FilterListModel::ParamsColumn).data().toString();
    QCOMPARE(params, longParams.first(1000) + u'\u2026');
    // Shortening affects what data() returns, not what is stored; otherwise the rest of the line
    // would be lost when the rows are used again.
    QCOMPARE(model.rows().at(1).params, longParams);
    QCOMPARE(model.rows().at(0).kind, longKind);
}

void TestFilterListModel::moveRows_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("count");
    // Names the row in front of which the block lands, counted before anything is moved, as in
    // QAbstractItemModel::moveRows(). Moving B down by one in ABCDE therefore takes 3, the place
    // in front of D, and 5 means the end.
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("after");

    QTest::newRow("one up") << 2 << 1 << 1 << true << "ACBDE";
    QTest::newRow("one down") << 1 << 1 << 3 << true << "ACBDE";
    QTest::newRow("block up") << 2 << 2 << 1 << true << "ACDBE";
    QTest::newRow("block down") << 1 << 2 << 4 << true << "ADBCE";
    QTest::newRow("to the top") << 4 << 1 << 0 << true << "EABCD";
    QTest::newRow("to the end") << 0 << 1 << 5 << true << "BCDEA";
    // The block covers rows 1 and 2, so destination 2 is inside it. Nothing would change, and the
    // move is refused.
    QTest::newRow("onto itself") << 1 << 2 << 2 << false << "ABCDE";
    // Rows 4 and 5 are asked for but the last one is 4. The move is refused as a whole and does
    // not shrink to the rows that exist.
    QTest::newRow("past the end") << 4 << 2 << 0 << false << "ABCDE";
    QTest::newRow("before the start") << 1 << 1 << -1 << false << "ABCDE";
}

void TestFilterListModel::moveRows()
{
    QFETCH(int, from);
    QFETCH(int, count);
    QFETCH(int, to);
    QFETCH(bool, moved);
    QFETCH(QString, after);

    FilterListModel model;
    model.setRows(Rows("ABCDE"));
    QSignalSpy spy(&model, &QAbstractItemModel::rowsMoved);
    QCOMPARE(model.moveRows({}, from, count, {}, to), moved);
    QCOMPARE(Kinds(model), after);
    // A refused move must not send rowsMoved, or attached views would rearrange their rows while
    // the model kept its order.
    QCOMPARE(spy.count(), moved ? 1 : 0);
    // Rows and parameters travel together.
    for (const FilterEntry &row : model.rows())
        QCOMPARE(row.params, QStringLiteral("K=%1;").arg(row.kind));
}

void TestFilterListModel::changesAreAnnounced()
{
    FilterListModel model;
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    model.append(Rows("ABC"));
    // An empty list inserts nothing and must not announce an insertion, so the count below stays
    // at one.
    model.append({});
    QCOMPARE(inserted.count(), 1);
    model.replace(1, {"X", "K=X;"});
    // Three rows have the indexes 0 to 2, so replacing row 3 has no effect and sends no
    // dataChanged.
    model.replace(3, {"Y", "K=Y;"});
    QCOMPARE(Kinds(model), QStringLiteral("AXC"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 1);
    QVERIFY(model.removeRows(0, 2));
    // After A and X are gone only C is left. A request for two rows then fails without removing
    // the one that exists.
    QVERIFY(!model.removeRows(0, 2));
    // clear() reports the last row through rowsRemoved, which brings the count to two: one for the
    // pair, one for C.
    model.clear();
    QCOMPARE(removed.count(), 2);
    QCOMPARE(model.rowCount(), 0);
}

// The description and every cell's tooltip read the row as it stands, and a replaced row or a
// new language announces them anew.
void TestFilterListModel::descriptionsReadTheRows()
{
    FilterListModel model;
    model.append({{"Width", "Width1Cond=0;WidthCond=1919;"}, {"Height", "Height1Cond=1;"}});
    const QString width = QStringLiteral("Width larger than 1919 pixels");
    QCOMPARE(model.index(0, FilterListModel::DescriptionColumn).data().toString(), width);
    // The parameter column has its own text as tooltip, while the other columns show the
    // description.
    for (int column = 0; column < model.columnCount(); ++column)
        QCOMPARE(model.index(0, column).data(Qt::ToolTipRole).toString(),
                 column == FilterListModel::ParamsColumn ? "Width1Cond=0;WidthCond=1919;" : width);
    QCOMPARE(model.index(1, FilterListModel::DescriptionColumn).data().toString(),
             QStringLiteral("Lets every file pass: key HeightCond is missing"));

    // Created after append(), so that it records nothing but the changes made below.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Expects exactly one signal and takes it out of the spy, which leaves the spy empty for the
    // next call. The signal has to span the columns from 0 to the description and name both roles;
    // an empty role list, Qt's way of saying all roles, would not pass.
    const auto coversDescriptions = [&](int first, int last) {
        if (changed.size() != 1)
            return false;
        const QList<QVariant> signal = changed.takeFirst();
        const QModelIndex from = signal.at(0).toModelIndex();
        const QModelIndex to = signal.at(1).toModelIndex();
        const auto roles = signal.at(2).value<QList<int>>();
        return from.row() == first && to.row() == last && from.column() == 0 &&
               to.column() == FilterListModel::DescriptionColumn &&
               roles.contains(Qt::DisplayRole) && roles.contains(Qt::ToolTipRole);
    };
    // Supplying the missing HeightCond changes the description as well as the parameters, so the
    // announcement must reach beyond the parameter column.
    model.replace(1, {"Height", "Height1Cond=1;HeightCond=32;"});
    QVERIFY(coversDescriptions(1, 1));
    QCOMPARE(model.index(1, FilterListModel::DescriptionColumn).data().toString(),
             QStringLiteral("Height smaller than 32 pixels"));
    // The rows stay the same here, yet the texts derived from them may differ, so one signal has
    // to cover both rows.
    model.retranslateDescriptions();
    QVERIFY(coversDescriptions(0, 1));
}

QTEST_MAIN(TestFilterListModel)
#include "tst_filterlistmodel.moc"
