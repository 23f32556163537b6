#pragma once

#include <QObject>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;

namespace quarrow {

/**
 * The "Custom Filter" group of both folder dialogs: "Use custom filter" enables the format
 * combo exactly when it is not ticked, and "Edit ..." edits the shown mask list in the
 * "Custom Filter" dialog.
 */
class CustomFilterControls : public QObject
{
    Q_OBJECT

public:
    /** Wires the controls of @p dialog; all are owned by it. */
    CustomFilterControls(QCheckBox *checkBox, QLabel *text, QAbstractButton *editButton,
                         QComboBox *formatCombo, QWidget *dialog);

    /** Ticks "Use custom filter" as @p use and shows @p maskList. */
    void set(bool use, const QString &maskList);
    bool used() const;
    /** The shown mask list. */
    QString maskList() const;
    /** Shows @p maskList. */
    void setMaskList(const QString &maskList);

    /** The format combo is enabled exactly when "Use custom filter" is not ticked. */
    void CheckBoxCustomFilterClick();

    /**
     * Opens "Custom Filter" with the groups of the shown mask list ticked; on "OK" the shown
     * mask list becomes the ticked groups' masks.
     */
    void ButtonCustomFilterClick();

private:
    QCheckBox *m_checkBox;
    QLabel *m_text;
    QComboBox *m_formatCombo;
    QWidget *m_dialog;
    QString m_maskList;
};

} // namespace quarrow
