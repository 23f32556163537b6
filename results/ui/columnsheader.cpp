/*
 * Keeps a clickable header lined up with the text columns of the list below it. The section number
 * ties the parts together: section 0 lies over the thumbnails, and each later one indexes the key
 * and caption tables at its number minus one. A click goes to the sort menu, whose orderChosen
 * signal comes back to move the arrow. Widths are computed only in follow(), so it has to run
 * again after the layout, cell size or viewport width changes.
 */
#include "columnsheader.h"

#include "resultdelegate.h"
#include "resultsortmenu.h"
#include "translatemessage.h"

#include <iterator>
#include <QBoxLayout>
#include <QHeaderView>
#include <QListView>
#include <QStandardItemModel>

namespace quarrow {

namespace {

// The text columns of the line style, in the order the cells paint them.
constexpr SortKey kColumnKeys[] = {SortKey::Name, SortKey::Date, SortKey::Pixels};
// Parallel to kColumnKeys: an entry added or moved in one table needs the same change in the
// other.
constexpr const char *kColumnCaptions[] = {"Name", "Date", "Dimensions"};
constexpr int kColumns = int(std::size(kColumnKeys));

/** The key the text column @p section sorts by; list order for the thumbnails' section. */
SortKey KeyOfSection(int section)
{
    // Section 2 gives kColumnKeys[1], Date; 0 and anything out of range fall back to ListOrder.
    return section >= 1 && section <= kColumns ? kColumnKeys[section - 1] : SortKey::ListOrder;
}

} // namespace

// The delegate and the sort menu are held by reference, so both must outlive this object.
ColumnsHeader::ColumnsHeader(QListView *view, QBoxLayout *column, const ResultDelegate &delegate,
                             ResultSortMenu &sort, QObject *parent)
    : QObject(parent), m_view(view), m_delegate(delegate), m_sort(sort),
      m_captions(new QStandardItemModel(0, kColumns + 1, this)),
      m_header(new QHeaderView(Qt::Horizontal, view->parentWidget()))
{
    m_header->setObjectName(QStringLiteral("ColumnsHeader1"));
    m_header->setModel(m_captions);
    m_header->setSectionsClickable(true);
    m_header->setHighlightSections(false);
    m_header->setSortIndicatorShown(true);
    m_header->setStretchLastSection(true);
    m_header->setSectionResizeMode(QHeaderView::Fixed);
    column->insertWidget(0, m_header);
    connect(m_header, &QHeaderView::sectionClicked, this, &ColumnsHeader::sortBy);
    connect(&m_sort, &ResultSortMenu::orderChosen, this, &ColumnsHeader::showOrder);
    // Captions go in before follow(), which takes the header's height from its size hint.
    retranslate();
    showOrder(m_sort.order());
    follow();
}

void ColumnsHeader::follow()
{
    const bool lines = m_delegate.style().layout == CellLayout::Rows;
    m_header->setVisible(lines);
    if (!lines)
        return;
    // One line of captions: a header's minimum size is square, as wide as its first section.
    m_header->setFixedHeight(m_header->sizeHint().height());
    // As the cells paint their line: the thumbnail, a margin, then equal text columns.
    const int frame = m_view->frameWidth();
    const int thumbnails = m_delegate.cellSide() + 2 * TextMargin;
    const int row = std::max(1, m_view->viewport()->width() - 1) - CellGap;
    const int column = std::max(0, row - thumbnails) / kColumns;
    m_header->resizeSection(0, frame + thumbnails);
    // The last section is left out because it stretches over what remains: 301 pixels for text
    // give 100, 100 and the rest.
    for (int section = 1; section < kColumns; ++section)
        m_header->resizeSection(section, column);
}

void ColumnsHeader::showOrder(const ResultOrder &order)
{
    for (int section = 1; section <= kColumns; ++section) {
        if (KeyOfSection(section) == order.key) {
            m_header->setSortIndicator(section,
                                       order.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
            return;
        }
    }
    // An order by a key without a column, list order included, shows no arrow.
    m_header->setSortIndicator(-1, Qt::AscendingOrder);
}

void ColumnsHeader::retranslate()
{
    m_header->setAccessibleName(TranslateMessage(QStringLiteral("Sort the result")));
    // An empty item keeps the section blank; without one the model would supply its default
    // caption, the number 1.
    m_captions->setHorizontalHeaderItem(0, new QStandardItem());
    for (int i = 0; i < kColumns; ++i)
        m_captions->setHorizontalHeaderItem(
            i + 1, new QStandardItem(TranslateMessage(QString::fromLatin1(kColumnCaptions[i]))));
}

void ColumnsHeader::sortBy(int section)
{
    const SortKey key = KeyOfSection(section);
    if (key != SortKey::ListOrder)
        m_sort.sortBy(key);
}

} // namespace quarrow
