/*
 * Shows the company record in a dialog and writes it back. The edits are bound to a TRecordBuffer
 * over the company table. EditCompany fills that buffer once from the company, then on each OK
 * pushes the controls into the buffer, copies the buffer into the company and saves it.
 */
#include "CompanyInfoFrm.h"

#include "Prompts.h"

#include "Company.h"
#include "DataLink.h"
#include "RecordBuffer.h"
#include "Errors.h"
#include "Layout.h"
#include "dzEdit.h"
#include "dzLib.h"
#include "dzMemo.h"

#include <QPushButton>

TCompanyInfoFrm::TCompanyInfoFrm(QWidget *parent)
    : TADlgFrm(parent), Company(new TRecordBuffer(TCompany::Table(), this))
{
    setObjectName(QStringLiteral("CompanyInfoFrm"));
    setWindowTitle(QStringLiteral("公司信息"));

    edtCompanyName1 = TdzEdit::Named("edtCompanyName1");
    edtCompanyName1->setMinimumWidth(340);
    edtLawman1 = TdzEdit::Named("edtLawman1");
    edtTel1 = TdzEdit::Named("edtTel1");
    edtAddress1 = TdzEdit::Named("edtAddress1");
    edtZip1 = TdzEdit::Named("edtZip1");
    edtFax1 = TdzEdit::Named("edtFax1");
    mmoProfile1 = new TdzMemo;
    mmoProfile1->setObjectName(QStringLiteral("mmoProfile1"));
    mmoProfile1->setMinimumHeight(120);

    // Captions and maximum lengths come from the company's columns.
    auto f = [this](const char *column) { return Company->FieldByName(QLatin1String(column)); };
    using namespace Layouting;
    Form{
        field(f("CompanyName"), edtCompanyName1), br,
        field(f("Manager"), edtLawman1), br,
        field(f("Tel"), edtTel1), br,
        field(f("Address"), edtAddress1), br,
        field(f("Zip"), edtZip1), br,
        field(f("Fax"), edtFax1), br,
        field(f("Profile"), mmoProfile1),
    }
        .attachTo(this);
}

TCompanyInfoFrm::~TCompanyInfoFrm() = default;

bool TCompanyInfoFrm::EditCompany(TCompany &company, bool readOnly, QWidget *parent)
{
    TCompanyInfoFrm dialog(parent);
    // When read-only, the loop can only end by cancelling, so false is returned.
    dialog.OkBtn1->setEnabled(!readOnly);
    // The buffer is loaded once, before the loop, so after a failed save the dialog reappears with
    // what was typed and not with the re-read values.
    dialog.Company->Load(company.ToRecord());
    while (Prompts().Run(dialog) == QDialog::Accepted) {
        // Copies every bound control into the buffer before its record is read.
        TFieldLink::PushAll(&dialog);
        company.FromRecord(dialog.Company->Record());
        try {
            company.SaveCompany();
            return true;
        } catch (const EError &e) {
            ShowInfo(e.Message());
            // Re-reads the company so the object matches what is stored; the next OK overwrites it
            // again from the buffer.
            company.LoadCompany();
        }
    }
    return false;
}
