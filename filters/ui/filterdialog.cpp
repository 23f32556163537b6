/*
 * Carries the remembered settings into a filter dialog's controls and back. Derived dialogs
 * register show and store functions through the bind methods; the show event runs the show
 * functions, and OK runs the store functions in the same order before the dialog is accepted,
 * while Cancel runs none. The functions at the end treat a button group as an indexed list, whose
 * ids must run from 0 as NumberRadioItems() gives them.
 */
#include "filterdialog.h"

#include "appsettings.h"
#include "translatemessage.h"

#include <limits>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLayout>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>

namespace quarrow {

FilterDialog::FilterDialog(AppSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    // The fields, made afterwards as children, show numbers as the interface language writes them.
    setLocale(MessageLocale());
}

void FilterDialog::finishSetUp(QAbstractButton *ok, QAbstractButton *cancel)
{
    // Only a push button can be a default button; another kind of button is still connected below.
    if (auto *button = qobject_cast<QPushButton *>(ok)) {
        button->setDefault(true);
        button->setAutoDefault(true);
    }
    connect(ok, &QAbstractButton::clicked, this, &FilterDialog::storeValuesAndAccept);
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void FilterDialog::bindCondition(QComboBox *list, int AppSettings::*value)
{
    list->setEditable(false);
    list->clear();
    // The list is filled here, not on the form, so its items are translated like messages.
    list->addItems({TranslateMessage(QStringLiteral("Larger than")),
                    TranslateMessage(QStringLiteral("Smaller than")),
                    TranslateMessage(QStringLiteral("Equals"))});
    bind(
        [this, list, value] {
            const int code = m_settings.*value;
            list->setCurrentIndex(code >= 0 && code < list->count() ? code : -1);
        },
        [this, list, value] { m_settings.*value = list->currentIndex(); });
}

void FilterDialog::bindNumber(QSpinBox *field, int AppSettings::*value)
{
    // The range must be widened before a value is shown: a spin box starts with 0 to 99 and would
    // clamp 1920 to 99.
    field->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    field->setSingleStep(1);
    // Qt shows group separators for the lowest int even when told not to; the locale never does.
    QLocale plain = field->locale();
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    field->setLocale(plain);
    bind([this, field, value] { field->setValue(m_settings.*value); },
         [this, field, value] {
             // Takes over text still being typed, which value() might not yet reflect.
             field->interpretText();
             m_settings.*value = field->value();
         });
}

void FilterDialog::bind(std::function<void()> show, std::function<void()> store)
{
    m_bindings.append({std::move(show), std::move(store)});
}

void FilterDialog::showEvent(QShowEvent *event)
{
    // Filling waits until the dialog is shown, when bindings added after the base constructor are
    // in the list.
    m_showOnce.run([this] { showRememberedValues(); });
    QDialog::showEvent(event);
}

void FilterDialog::showRememberedValues()
{
    for (const Binding &binding : std::as_const(m_bindings))
        binding.show();
}

void FilterDialog::storeValuesAndAccept()
{
    for (const Binding &binding : std::as_const(m_bindings))
        binding.store();
    accept();
}

int RadioItemIndex(const QButtonGroup *group)
{
    return group->checkedButton() ? group->checkedId() : -1;
}

void SetRadioItemIndex(QButtonGroup *group, int index)
{
    const int last = int(group->buttons().size()) - 1;
    // With three buttons, 7 becomes 2 and -5 becomes -1. An empty group has last = -1, so every
    // index ends as -1.
    index = std::clamp(index, -1, last);
    if (QAbstractButton *button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group never unchecks its last checked button by itself.
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(false);
    // Restored so that a later click again unchecks the other buttons.
    group->setExclusive(true);
}

void NumberRadioItems(QButtonGroup *group, const QList<QAbstractButton *> &buttons)
{
    for (int i = 0; i < buttons.size(); ++i)
        group->addButton(buttons[i], i);
}

} // namespace quarrow
