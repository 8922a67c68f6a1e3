#pragma once
// The database a plantdesk-admin command works on: "--sqlite FILE" or "--pg SETTINGS" (libpq's
// "key=value key='a value'" form), turned into the program's connection string.

#include <QString>
#include <QStringList>

struct TTarget
{
    QString connectionString;
    QString sqliteFile; // set for --sqlite, absolute
};

// args holds exactly the option and its value. False with a message on anything else.
bool ParseTarget(const QStringList &args, TTarget &target, QString &error);
