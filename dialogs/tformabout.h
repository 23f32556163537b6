#pragma once

#include <memory>
#include <QDate>
#include <QDialog>

namespace Ui {
class TFormAbout;
}

namespace quarrow {

/**
 * The About box: product name, version text, the maker's notice ending in the current year,
 * the rights notice and the two links (web page, support mail), which open with the desktop's
 * handler. Fixed size, no caption-bar buttons.
 */
class TFormAbout : public QDialog
{
    Q_OBJECT
public:
    /** Shows @p versionText as the version and appends the year of @p today to the notice. */
    explicit TFormAbout(const QString &versionText, QWidget *parent = nullptr,
                        const QDate &today = QDate::currentDate());
    ~TFormAbout() override;

    Ui::TFormAbout &controls() { return *ui; }

public Q_SLOTS:
    /** The web page address: opens the web link. */
    void Label7Click();
    /** The support address: opens the mail link. */
    void Label9Click();

private:
    std::unique_ptr<Ui::TFormAbout> ui;
    QString m_versionText;
};

} // namespace quarrow
