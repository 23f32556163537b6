/*
 * Gives assistive tools a view of a tab bar in which hidden tabs do not exist. A factory wraps a
 * QTabBar when Qt asks for its interface; the wrapper lists the visible tabs anew on each query
 * and makes the object for a tab when it is first asked for. It keeps the ids of these objects by
 * tab index, so repeated queries give the same object, and deletes them when it goes. Child
 * position and tab index are thus separate numberings that part as soon as a tab is hidden.
 */
#include "visibletabsaccessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QTabBar>

namespace quarrow {

namespace {

/** @p text without the ampersand that marks a mnemonic; "&&" stands for one ampersand. */
QString WithoutMnemonic(QString text)
{
    // Doubled ampersands are parked as U+0001 first, or the removal would take them too: "A && &B"
    // goes to "A & B", not "A  B".
    text.replace(QStringLiteral("&&"), QChar(1));
    text.remove(u'&');
    return text.replace(QChar(1), u'&');
}

/** One tab of a tab bar, pressed to make it the current one. */
class TabAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TabAccessible(QTabBar *bar, int index) : m_bar(bar), m_index(index) {}

    // The QPointer reads null once the bar is destroyed, and the count covers tabs removed since.
    // text, state, rect and doAction test this before they touch the bar.
    bool isValid() const override { return m_bar && m_index < m_bar->count(); }
    QObject *object() const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::PageTab; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_bar);
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString &) override {}

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        if (t == QAccessible::Name)
            return WithoutMnemonic(m_bar->tabText(m_index));
        if (t == QAccessible::Description)
            return m_bar->tabToolTip(m_index);
        return {};
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        // Starts from the bar's state so that flags such as disabled carry over, then replaces
        // what differs per tab. Keyboard focus belongs to the bar, so the current tab reports it.
        s = parent()->state();
        s.selected = m_index == m_bar->currentIndex();
        s.focused = s.selected && m_bar->hasFocus();
        return s;
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect tab = m_bar->tabRect(m_index);
        // tabRect is relative to the bar, while accessibility clients expect screen coordinates.
        return {m_bar->mapToGlobal(tab.topLeft()), tab.size()};
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast must come before the conversion to void *: with two base classes, the action
        // part lies at another address than the object itself.
        return type == QAccessible::ActionInterface
                   ? static_cast<QAccessibleActionInterface *>(this)
                   : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        if (isValid() && name == pressAction())
            m_bar->setCurrentIndex(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<QTabBar> m_bar;
    // Counts hidden tabs too, as QTabBar does.
    int m_index;
};

/** A tab bar whose children are its visible tabs, then its own widgets (the scroll buttons). */
class VisibleTabsAccessible : public QAccessibleWidget
{
public:
    explicit VisibleTabsAccessible(QTabBar *bar) : QAccessibleWidget(bar, QAccessible::PageTabList)
    {
    }
    ~VisibleTabsAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_tabs))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        return int(visibleTabs().size()) + QAccessibleWidget::childCount();
    }

    QAccessibleInterface *child(int index) const override
    {
        const QList<int> tabs = visibleTabs();
        if (index < 0)
            return nullptr;
        // With tabs 0 to 3 and tab 1 hidden, child 1 is tab 2, and child 3 is the bar's own child
        // 0.
        if (index >= tabs.size())
            return QAccessibleWidget::child(index - int(tabs.size()));
        const int tab = tabs.at(index);
        if (const auto known = m_tabs.constFind(tab); known != m_tabs.cend())
            return QAccessible::accessibleInterface(*known);
        auto *made = new TabAccessible(bar(), tab);
        // Registering hands the object to QAccessible, which is why the destructor deletes by id.
        m_tabs.insert(tab, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const QList<int> tabs = visibleTabs();
        for (auto made = m_tabs.cbegin(); made != m_tabs.cend(); ++made) {
            // A tab hidden after its object was made is missing from the list, so indexOf gives -1
            // for it.
            if (QAccessible::accessibleInterface(made.value()) == child)
                return int(tabs.indexOf(made.key()));
        }
        const int own = QAccessibleWidget::indexOfChild(child);
        return own < 0 ? -1 : own + int(tabs.size());
    }

private:
    QTabBar *bar() const { return static_cast<QTabBar *>(widget()); }

    QList<int> visibleTabs() const
    {
        QList<int> tabs;
        for (int i = 0; i < bar()->count(); ++i) {
            if (bar()->isTabVisible(i))
                tabs.append(i);
        }
        return tabs;
    }

    // Mutable because child() is const yet fills it on demand.
    mutable QHash<int, QAccessible::Id> m_tabs;
};

QAccessibleInterface *VisibleTabsFactory(const QString &, QObject *object)
{
    // The cast also accepts subclasses of QTabBar; null leaves other objects to Qt's remaining
    // factories.
    if (auto *bar = qobject_cast<QTabBar *>(object))
        return new VisibleTabsAccessible(bar);
    return nullptr;
}

} // namespace

void ExposeOnlyVisibleTabs()
{
    static const bool installed = [] {
        QAccessible::installFactory(VisibleTabsFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace quarrow
