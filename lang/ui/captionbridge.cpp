/*
 * Mirrors tab and tool box captions in a property of each page. ExposeCompositeCaptions copies the
 * tab text into the property, and an event filter on the page carries later writes of the property
 * back to the tab. The tab is the source on each call, so a caption set directly on it replaces an
 * older property value.
 */
#include "captionbridge.h"

#include <QDynamicPropertyChangeEvent>
#include <QEvent>
#include <QTabWidget>
#include <QToolBox>

namespace quarrow {

namespace {

constexpr char kSyncInstalled[] = "_lngCaptionSync";

/** Copies the page's "Caption" property into its tab whenever the property is written. */
class CaptionSync : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::DynamicPropertyChange &&
            static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName() == kCaptionProperty)
            writeTab(static_cast<QWidget *>(watched));
        // The event is only observed; returning true would keep it from the page.
        return false;
    }

private:
    static void writeTab(QWidget *page)
    {
        const QString caption = page->property(kCaptionProperty).toString();
        // The page's direct parent is an inner widget of the container, so the search climbs until
        // a container knows the page.
        for (QWidget *w = page->parentWidget(); w; w = w->parentWidget()) {
            if (auto *tabs = qobject_cast<QTabWidget *>(w); tabs && tabs->indexOf(page) >= 0) {
                tabs->setTabText(tabs->indexOf(page), caption);
                return;
            }
            if (auto *box = qobject_cast<QToolBox *>(w); box && box->indexOf(page) >= 0) {
                box->setItemText(box->indexOf(page), caption);
                return;
            }
        }
    }
};

void expose(QWidget *page, const QString &caption)
{
    if (!page->property(kSyncInstalled).toBool()) {
        // The page owns its filter, so both are destroyed together.
        page->installEventFilter(new CaptionSync(page));
        page->setProperty(kSyncInstalled, true);
    }
    if (page->property(kCaptionProperty).toString() != caption)
        page->setProperty(kCaptionProperty, caption);
}

} // namespace

void ExposeCompositeCaptions(QWidget *form)
{
    if (!form)
        return;
    for (QTabWidget *tabs : form->findChildren<QTabWidget *>()) {
        for (int i = 0; i < tabs->count(); ++i)
            expose(tabs->widget(i), tabs->tabText(i));
    }
    for (QToolBox *box : form->findChildren<QToolBox *>()) {
        for (int i = 0; i < box->count(); ++i)
            expose(box->widget(i), box->itemText(i));
    }
}

} // namespace quarrow
