/*
 * Keeps a checklist of format names in step with one comma-separated setting. The constructor
 * fills the list unchecked, binds it and lets each item change run updateOk; showChecks parses the
 * setting, and checkedNames gathers the ticks in list order, both for storing and for the row.
 */
#include "tformformat.h"

#include "appsettings.h"
#include "filterbuilders.h"
#include "filterkind.h"
#include "ui_tformformat.h"

namespace quarrow {

TFormFormat::TFormFormat(AppSettings &settings, QWidget *parent)
    : FilterDialog(settings, parent), ui(std::make_unique<Ui::TFormFormat>())
{
    ui->setupUi(this);
    for (const QString &name : FilterFormatChoices())
        addChoice(name);
    bind([this] { showChecks(this->settings().FormatNames); },
         [this] { this->settings().FormatNames = checkedNames().join(u','); });
    connect(ui->ListFormats, &QListWidget::itemChanged, this, &TFormFormat::updateOk);
    // The note comes and goes without the fixed-size dialog changing its size.
    QSizePolicy keepSpace = ui->LabelNoneChecked->sizePolicy();
    keepSpace.setRetainSizeWhenHidden(true);
    ui->LabelNoneChecked->setSizePolicy(keepSpace);
    finishSetUp(ui->BitBtnOk, ui->BitBtnCancel);
    updateOk();
}

TFormFormat::~TFormFormat() = default;

FilterEntry TFormFormat::filterEntry() const
{
    return FormatRow(checkedNames());
}

void TFormFormat::addChoice(const QString &name)
{
    auto *item = new QListWidgetItem(name, ui->ListFormats);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
}

void TFormFormat::showChecks(const QString &remembered)
{
    // The text " BMP , ,GIF" gives BMP, an empty name and GIF after trimming: SkipEmptyParts drops
    // only pieces without any character, so blank ones are left to the isEmpty test below.
    QStringList names = remembered.split(u',', Qt::SkipEmptyParts);
    for (QString &name : names)
        name = name.trimmed();
    // A name only a newer version knows stays checked, so editing its row keeps it.
    for (const QString &name : std::as_const(names)) {
        // MatchFixedString ignores case, as the contains call below does, so a remembered name
        // differing only in case ticks the existing item. Items added by this loop are found too,
        // so a repeated name is added once.
        if (!name.isEmpty() && ui->ListFormats->findItems(name, Qt::MatchFixedString).isEmpty())
            addChoice(name);
    }
    for (int i = 0; i < ui->ListFormats->count(); ++i) {
        QListWidgetItem *item = ui->ListFormats->item(i);
        // Items not named are unchecked as well, which clears ticks left from before.
        item->setCheckState(names.contains(item->text(), Qt::CaseInsensitive) ? Qt::Checked
                                                                              : Qt::Unchecked);
    }
    // Setting a state an item already has sends no itemChanged, so OK and the note are refreshed
    // here in any case.
    updateOk();
}

QStringList TFormFormat::checkedNames() const
{
    QStringList names;
    for (int i = 0; i < ui->ListFormats->count(); ++i) {
        const QListWidgetItem *item = ui->ListFormats->item(i);
        if (item->checkState() == Qt::Checked)
            names << item->text();
    }
    return names;
}

void TFormFormat::updateOk()
{
    const bool anyChecked = !checkedNames().isEmpty();
    ui->BitBtnOk->setEnabled(anyChecked);
    ui->LabelNoneChecked->setVisible(!anyChecked);
}

} // namespace quarrow
