#pragma once
// A zip container read member by member, as the workbook formats of today are stored: a member is
// inflated while it is read and never beyond the size its reader allows, so a small file that
// unpacks to gigabytes is stopped at the allowance, whatever its directory claims; and once past
// InflatedGrace, a member that has unpacked to more than MaxRatio times its packed size is
// stopped too (documents compress some 5 to 20 times; a bomb a thousand times). Member names are
// found without regard to case and with or without a leading "/", as package part names are.

#include <QIODevice>
#include <QString>
#include <memory>

struct zip;

class TZipArchive
{
public:
    // Why a member could not be read.
    enum class TFailure { None, Missing, TooLarge, Inflated, TokenTooLong, Broken };
    static constexpr qint64 InflatedGrace = qint64(16) << 20;
    static constexpr qint64 MaxRatio = 100;

    TZipArchive() = default;
    ~TZipArchive();
    TZipArchive(const TZipArchive &) = delete;
    TZipArchive &operator=(const TZipArchive &) = delete;

    // False when the file is not a zip archive that can be opened.
    bool Open(const QString &path);
    bool Contains(const QString &member) const;

    // A sequential device over the member, inflated as it is read. Reading fails once the member
    // gives more than maxBytes (or its directory entry claims more, before anything is read), and,
    // with maxTokenBytes set, once the member runs that many bytes without an XML '<' or '>' (a
    // text or a tag no cell can need). Failure() tells why. Null when the member is missing.
    std::unique_ptr<QIODevice> Member(const QString &member, qint64 maxBytes,
                                      qint64 maxTokenBytes = 0) const;
    // The member whole; empty (with the failure in *failure) when it cannot be read.
    QByteArray Read(const QString &member, qint64 maxBytes, TFailure *failure) const;

    // Why the device last returned by Member stopped (None while it reads well).
    static TFailure Failure(const QIODevice *device);

private:
    qint64 indexOf(const QString &member) const;
    zip *m_zip = nullptr;
};
