#pragma once
// The operators other than "sa", as the administration window and the login list show them. Every
// change is written to the table and mirrored into the rows held here.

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

    void Open();
    // The password is stored as its hash.
    void Add(const QString &loginId, const QString &password, const QString &rights,
             const QString &note, const QString &contact, const QString &name);
    // Without a password the stored one stays as it is.
    void Update(const QString &loginId, const std::optional<QString> &password,
                const QString &rights, const QString &note, const QString &contact,
                const QString &name);
    void Remove(const QString &loginId);

    // The login names in row order.
    QStringList LoginIds() const;
    // The same names straight from the table, for lists that need nothing else of the operators.
    static QStringList QueryLoginIds();
};
