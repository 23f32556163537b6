#pragma once

#include "filterentry.h"
#include "showonce.h"

#include <functional>
#include <QDialog>
#include <QList>

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QSpinBox;

namespace quarrow {

struct AppSettings;

/**
 * What the filter dialogs share: a fixed-size modal form whose "OK" is the default button and
 * ends it with OK ("Cancel", the close box and Esc end it without), and whose number fields
 * follow the interface language's locale (MessageLocale). Each control is
 * bound to one remembered value of the settings: the show handler fills the controls from
 * them, the OK handler stores the controls back. After OK, filterEntry() is the row the dialog
 * made.
 */
class FilterDialog : public QDialog
{
    Q_OBJECT

public:
    /** The settings whose remembered filter values the dialog shows and stores. */
    AppSettings &settings() { return m_settings; }

    /** The filter row of the values in the controls: after OK, the row the dialog made. */
    virtual FilterEntry filterEntry() const = 0;

protected:
    FilterDialog(AppSettings &settings, QWidget *parent);

    /**
     * Makes @p ok the default button running the OK handler and @p cancel the button that
     * ends the dialog without, and fixes the dialog's size.
     */
    void finishSetUp(QAbstractButton *ok, QAbstractButton *cancel);

    /**
     * A condition list: filled with the three conditions; shows the code as its index (no
     * item for a code outside 0 to 2) and stores the index (-1 when none is chosen).
     */
    void bindCondition(QComboBox *list, int AppSettings::*value);
    /** A number field over the whole int range, step 1. */
    void bindNumber(QSpinBox *field, int AppSettings::*value);
    /** Binds any control through the two functions of its show and OK handlers. */
    void bind(std::function<void()> show, std::function<void()> store);

    void showEvent(QShowEvent *event) override;

private:
    void showRememberedValues();
    void storeValuesAndAccept();

    struct Binding
    {
        std::function<void()> show;
        std::function<void()> store;
    };

    AppSettings &m_settings;
    QList<Binding> m_bindings;
    ShowOnce m_showOnce;
};

/** The index of the checked button of @p group (its id), or -1 when none is checked. */
int RadioItemIndex(const QButtonGroup *group);

/**
 * Checks the button of @p group whose id is @p index, limited to the buttons there are: below
 * -1 becomes -1 (none checked), above the last becomes the last.
 */
void SetRadioItemIndex(QButtonGroup *group, int index);

/** Gives the buttons of @p group the ids 0, 1, ... in their order on the form. */
void NumberRadioItems(QButtonGroup *group, const QList<QAbstractButton *> &buttons);

} // namespace quarrow
