#pragma once
// The operators other than "sa", as the administration window and the login list show them. Every
// change is written to the table and mirrored into the rows held here.

#include "FieldDesc.h"
#include "QuerySet.h"

#include <optional>

class TOperatorSet : public TRecordSet
{
    Q_OBJECT
public:
    // Opens itself.
    explicit TOperatorSet(QObject *parent = nullptr);

    TField *UserIdField;
    TField *PasswdField;
    TField *NameField;
    TField *ContactField;
    TField *NoteField;
    TField *RightsField;

    // The operator table's columns, with the editor's captions and sizes.
    static const TTableDesc &Table();

    void Open();
    // The current row as a record (the password hash left out).
    TRecord Current() const;
    // The record's login name, person, contact, note and rights; the password is stored as its
    // hash. A login name already taken is refused with a sentence.
    void Add(TRecord record, const QString &password);
    // Without a password the stored one stays as it is.
    void Update(TRecord record, const std::optional<QString> &password);
    void Remove(const QString &loginId);

    // The login names in row order.
    QStringList LoginIds() const;
    // The same names straight from the table, for lists that need nothing else of the operators.
    static QStringList QueryLoginIds();
};
