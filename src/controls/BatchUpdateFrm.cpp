/*
 * Builds a dialog where the user picks one field from a combo box and types a value for it, laid
 * out as a titled group form. Callers fill the combo with AddItem and read FieldName and Value
 * afterwards. Validate lets the dialog close only when an item is selected.
 */
#include "BatchUpdateFrm.h"

#include "Layout.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

TBatchUpdateFrm::TBatchUpdateFrm(QWidget *parent)
    : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("BatchUpdateFrm"));
    setWindowTitle(QStringLiteral("修改"));
    OkBtn1->setText(QStringLiteral("确定"));

    cbxField = new QComboBox(this);
    cbxField->setObjectName(QStringLiteral("cbxField"));
    cbxField->setMinimumWidth(200);
    edtValue = new QLineEdit(this);
    edtValue->setObjectName(QStringLiteral("edtValue"));

    using namespace Layouting;
    Column{
        Group{title(QStringLiteral("批量更新")),
              Form{QStringLiteral("项目"), cbxField, br, QStringLiteral("值为"), edtValue}},
    }
        .attachTo(this);
}

TBatchUpdateFrm::~TBatchUpdateFrm() = default;

void TBatchUpdateFrm::AddItem(const QString &label, const QString &fieldName)
{
    cbxField->addItem(label, fieldName);
    // Resetting to -1 after every add leaves the box unselected, so the user must choose
    // explicitly and Validate fails until they do.
    cbxField->setCurrentIndex(-1);
}

QString TBatchUpdateFrm::FieldName() const
{
    // With no selection the string is empty rather than whatever currentData gives for index -1.
    return cbxField->currentIndex() < 0 ? QString() : cbxField->currentData().toString();
}

QString TBatchUpdateFrm::Value() const
{
    return edtValue->text();
}

bool TBatchUpdateFrm::Validate()
{
    return cbxField->currentIndex() >= 0;
}
