/*
 * Builds a checkable sort menu and keeps its marks, the stored settings and the result model in
 * the same order. Menu items, sortBy() and the constructor all go through choose(), which saves
 * the order, applies it to the model, updates the marks and then emits orderChosen. The marks are
 * read back from the model, which serves as the reference for the order in use.
 */
#include "resultsortmenu.h"

#include "appsettings.h"
#include "popupbelow.h"
#include "resultlistmodel.h"

#include <QAbstractButton>
#include <QActionGroup>
#include <QMenu>

namespace quarrow {

ResultSortMenu::ResultSortMenu(QAbstractButton *button, ResultListModel &results,
                               AppSettings &settings, QWidget *page)
    : QObject(page), m_button(button), m_results(results), m_settings(settings),
      m_menu(new QMenu(page)), m_keys(new QActionGroup(this))
{
    m_menu->setObjectName(QStringLiteral("SortPopupMenu1"));
    addKey(SortKey::ListOrder, "SortListOrder1", "List Order");
    addKey(SortKey::Name, "SortName1", "Name");
    addKey(SortKey::Folder, "SortFolder1", "Folder");
    addKey(SortKey::Date, "SortDate1", "Date");
    addKey(SortKey::FileSize, "SortFileSize1", "File Size");
    addKey(SortKey::Pixels, "SortPixels1", "Pixels");
    addKey(SortKey::Width, "SortWidth1", "Width");
    addKey(SortKey::Height, "SortHeight1", "Height");
    m_menu->addSeparator();
    m_descending = m_menu->addAction(QStringLiteral("Descending"));
    m_descending->setObjectName(QStringLiteral("SortDescending1"));
    m_descending->setCheckable(true);
    // A checkable action has already toggled when triggered arrives, so checked is the new
    // direction.
    connect(m_descending, &QAction::triggered, this, [this](bool checked) {
        choose({m_results.order().key, checked});
    });
    connect(m_button, &QAbstractButton::clicked, this, &ResultSortMenu::SortButton1Click);
    // Comes last because choose() marks items that must exist by then.
    choose(ResultOrderFor(m_settings.SortBy, m_settings.SortDescending));
}

void ResultSortMenu::addKey(SortKey key, const char *name, const char *text)
{
    QAction *action = m_menu->addAction(QString::fromLatin1(text));
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    m_keys->addAction(action);
    connect(action, &QAction::triggered, this, [this, key] {
        choose({key, m_descending->isChecked()});
    });
}

QAction *ResultSortMenu::keyAction(SortKey key) const
{
    // Looks up by position: the addKey() calls must follow the numeric values of SortKey, starting
    // at 0 without gaps.
    return m_keys->actions().value(int(key));
}

void ResultSortMenu::choose(const ResultOrder &order)
{
    m_settings.SortBy = int(order.key);
    m_settings.SortDescending = order.descending;
    // Must precede markCurrentOrder(), which reads the order from the model.
    m_results.setOrder(order);
    markCurrentOrder();
    Q_EMIT orderChosen(order);
}

ResultOrder ResultSortMenu::order() const
{
    return m_results.order();
}

void ResultSortMenu::sortBy(SortKey key)
{
    const ResultOrder current = m_results.order();
    // With Name ascending, Name again gives descending and a third call ascending; changing to
    // Date starts ascending.
    choose({key, current.key == key && !current.descending});
}

void ResultSortMenu::markCurrentOrder()
{
    const ResultOrder &order = m_results.order();
    // setChecked() does not emit triggered, so marking never leads back into choose().
    keyAction(order.key)->setChecked(true);
    m_descending->setChecked(order.descending);
    // List order has no direction.
    m_descending->setEnabled(order.key != SortKey::ListOrder);
}

void ResultSortMenu::SortButton1Click()
{
    PopupBelow(m_menu, m_button);
}

} // namespace quarrow
