#include "CompanyInfoFrm.h"

#include "Prompts.h"

#include "Company.h"
#include "Errors.h"
#include "Layout.h"
#include "dzEdit.h"
#include "dzLib.h"
#include "dzMemo.h"

#include <QPushButton>

namespace {
TdzEdit *edit(const char *name, int maxLength)
{
    auto *e = new TdzEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}
} // namespace

TCompanyInfoFrm::TCompanyInfoFrm(QWidget *parent)
    : TADlgFrm(parent)
{
    setObjectName(QStringLiteral("CompanyInfoFrm"));
    setWindowTitle(QStringLiteral("公司信息"));

    edtCompanyName1 = edit("edtCompanyName1", 100);
    edtCompanyName1->setMinimumWidth(340);
    edtLawman1 = edit("edtLawman1", 30);
    edtTel1 = edit("edtTel1", 30);
    edtAddress1 = edit("edtAddress1", 100);
    edtZip1 = edit("edtZip1", 10);
    edtFax1 = edit("edtFax1", 30);
    mmoProfile1 = new TdzMemo;
    mmoProfile1->setObjectName(QStringLiteral("mmoProfile1"));
    mmoProfile1->setMinimumHeight(120);

    using namespace Layouting;
    Form{
        field(QStringLiteral("企业名称"), edtCompanyName1),
        br,
        field(QStringLiteral("负责人"), edtLawman1),
        br,
        field(QStringLiteral("联系电话"), edtTel1),
        br,
        field(QStringLiteral("地址"), edtAddress1),
        br,
        field(QStringLiteral("邮编"), edtZip1),
        br,
        field(QStringLiteral("传真号码"), edtFax1),
        br,
        field(QStringLiteral("公司简介"), mmoProfile1),
    }
        .attachTo(this);
}

TCompanyInfoFrm::~TCompanyInfoFrm() = default;

QString TCompanyInfoFrm::CompanyName() const
{
    return edtCompanyName1->text();
}
void TCompanyInfoFrm::SetCompanyName(const QString &v)
{
    edtCompanyName1->setText(v);
}
QString TCompanyInfoFrm::Lawman() const
{
    return edtLawman1->text();
}
void TCompanyInfoFrm::SetLawman(const QString &v)
{
    edtLawman1->setText(v);
}
QString TCompanyInfoFrm::Tel() const
{
    return edtTel1->text();
}
void TCompanyInfoFrm::SetTel(const QString &v)
{
    edtTel1->setText(v);
}
QString TCompanyInfoFrm::Fax() const
{
    return edtFax1->text();
}
void TCompanyInfoFrm::SetFax(const QString &v)
{
    edtFax1->setText(v);
}
QString TCompanyInfoFrm::Address() const
{
    return edtAddress1->text();
}
void TCompanyInfoFrm::SetAddress(const QString &v)
{
    edtAddress1->setText(v);
}
QString TCompanyInfoFrm::Zip() const
{
    return edtZip1->text();
}
void TCompanyInfoFrm::SetZip(const QString &v)
{
    edtZip1->setText(v);
}
QString TCompanyInfoFrm::Profile() const
{
    return mmoProfile1->Text();
}
void TCompanyInfoFrm::SetProfile(const QString &v)
{
    mmoProfile1->SetText(v);
}

bool TCompanyInfoFrm::EditCompany(TCompany &company, bool readOnly, QWidget *parent)
{
    TCompanyInfoFrm dialog(parent);
    dialog.OkBtn1->setEnabled(!readOnly);
    dialog.SetCompanyName(company.CompanyName);
    dialog.SetLawman(company.Manager);
    dialog.SetTel(company.Tel);
    dialog.SetFax(company.Fax);
    dialog.SetAddress(company.Address);
    dialog.SetZip(company.Zip);
    dialog.SetProfile(company.Profile);
    while (Prompts().Run(dialog) == QDialog::Accepted) {
        company.CompanyName = dialog.CompanyName();
        company.Manager = dialog.Lawman();
        company.Tel = dialog.Tel();
        company.Fax = dialog.Fax();
        company.Address = dialog.Address();
        company.Zip = dialog.Zip();
        company.Profile = dialog.Profile();
        try {
            company.SaveCompany();
            return true;
        } catch (const EError &e) {
            ShowInfo(e.Message());
            company.LoadCompany();
        }
    }
    return false;
}
