/*
 * Keeps a check box, a mask label and a format combo of one dialog in step. The mask list itself
 * lives in a member, while the label holds only a display form of it. set() and the edit dialog
 * both go through setMaskList(), so the two change together.
 */
#include "customfiltercontrols.h"

#include "tformcustomfilter.h"
#include "translateandcentre.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace quarrow {

CustomFilterControls::CustomFilterControls(QCheckBox *checkBox, QLabel *text,
                                           QAbstractButton *editButton, QComboBox *formatCombo,
                                           QWidget *dialog)
    : QObject(dialog), m_checkBox(checkBox), m_text(text), m_formatCombo(formatCombo),
      m_dialog(dialog)
{
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    connect(m_checkBox, &QCheckBox::toggled, this,
            &CustomFilterControls::CheckBoxCustomFilterClick);
    connect(editButton, &QAbstractButton::clicked, this,
            &CustomFilterControls::ButtonCustomFilterClick);
    // toggled is emitted only on a change, so the combo's initial state has to be set here.
    CheckBoxCustomFilterClick();
}

void CustomFilterControls::set(bool use, const QString &maskList)
{
    m_checkBox->setChecked(use);
    setMaskList(maskList);
}

void CustomFilterControls::setMaskList(const QString &maskList)
{
    m_maskList = maskList;
    // A long list has no blanks to wrap at; a zero-width space after each ";" gives it some.
    QString shown = maskList;
    shown.replace(u';', QStringLiteral(";\u200B"));
    m_text->setText(shown);
}

bool CustomFilterControls::used() const
{
    return m_checkBox->isChecked();
}

QString CustomFilterControls::maskList() const
{
    // The label's text cannot be used instead, because it carries the added zero-width spaces.
    return m_maskList;
}

void CustomFilterControls::CheckBoxCustomFilterClick()
{
    m_formatCombo->setEnabled(!m_checkBox->isChecked());
}

void CustomFilterControls::ButtonCustomFilterClick()
{
    TFormCustomFilter form(m_dialog);
    TranslateAndCentreDialog(&form);
    form.setMaskList(m_maskList);
    // A cancel skips this, so the member and the label stay as they were.
    if (form.exec() == QDialog::Accepted)
        setMaskList(form.FormatGroupsToMasks());
}

} // namespace quarrow
