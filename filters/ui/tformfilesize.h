#pragma once

#include "filterdialog.h"

#include <memory>

namespace Ui {
class TFormFileSize;
}

namespace quarrow {

/** "File Size": a condition and a size in kB; shows and stores FileSizeCond and FileSizeVal. */
class TFormFileSize : public FilterDialog
{
    Q_OBJECT

public:
    explicit TFormFileSize(AppSettings &settings, QWidget *parent = nullptr);
    ~TFormFileSize() override;

    Ui::TFormFileSize &controls() { return *ui; }
    FilterEntry filterEntry() const override;

private:
    std::unique_ptr<Ui::TFormFileSize> ui;
};

} // namespace quarrow
