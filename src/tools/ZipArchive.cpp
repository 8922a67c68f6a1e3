#include "ZipArchive.h"

#include <QFile>
#include <cstring>
#include <zip.h>

namespace {

// Inflates one member on demand, counting what it gives.
class TMemberDevice : public QIODevice
{
public:
    TMemberDevice(zip_file_t *file, qint64 declared, qint64 maxBytes, qint64 maxTokenBytes)
        : m_file(file)
        , m_maxBytes(maxBytes)
        , m_maxTokenBytes(maxTokenBytes)
    {
        if (!file)
            m_failure = TZipArchive::TFailure::Broken; // encrypted, or a method libzip lacks
        else if (declared > maxBytes)
            m_failure = TZipArchive::TFailure::TooLarge;
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~TMemberDevice() override
    {
        if (m_file)
            zip_fclose(m_file);
    }
    bool isSequential() const override { return true; }
    TZipArchive::TFailure failure() const { return m_failure; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_failure != TZipArchive::TFailure::None)
            return -1;
        if (m_done || maxSize <= 0)
            return m_done ? -1 : 0;
        const zip_int64_t n = zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (n < 0)
            return fail(TZipArchive::TFailure::Broken);
        if (n == 0) {
            m_done = true;
            return -1;
        }
        m_read += n;
        if (m_read > m_maxBytes)
            return fail(TZipArchive::TFailure::TooLarge);
        if (m_maxTokenBytes > 0 && !scanTokens(data, n))
            return fail(TZipArchive::TFailure::TokenTooLong);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    qint64 fail(TZipArchive::TFailure failure)
    {
        m_failure = failure;
        setErrorString(QStringLiteral("zip member"));
        return -1;
    }
    // The run since the last angle bracket: the longest text or tag the XML reader would hold.
    bool scanTokens(const char *data, qint64 n)
    {
        for (qint64 i = 0; i < n; ++i) {
            const char c = data[i];
            if (c == '<' || c == '>')
                m_run = 0;
            else if (++m_run > m_maxTokenBytes)
                return false;
        }
        return true;
    }

    zip_file_t *m_file;
    qint64 m_maxBytes;
    qint64 m_maxTokenBytes;
    qint64 m_read = 0;
    qint64 m_run = 0;
    bool m_done = false;
    TZipArchive::TFailure m_failure = TZipArchive::TFailure::None;
};

QByteArray memberName(QString member)
{
    while (member.startsWith(QLatin1Char('/')))
        member.remove(0, 1);
    return member.toUtf8();
}
} // namespace

TZipArchive::~TZipArchive()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool TZipArchive::Open(const QString &path)
{
    int error = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    return m_zip != nullptr;
}

qint64 TZipArchive::indexOf(const QString &member) const
{
    if (!m_zip)
        return -1;
    return zip_name_locate(m_zip, memberName(member).constData(), ZIP_FL_NOCASE | ZIP_FL_ENC_GUESS);
}

bool TZipArchive::Contains(const QString &member) const
{
    return indexOf(member) >= 0;
}

std::unique_ptr<QIODevice> TZipArchive::Member(const QString &member, qint64 maxBytes,
                                               qint64 maxTokenBytes) const
{
    const qint64 index = indexOf(member);
    if (index < 0)
        return nullptr;
    zip_stat_t st;
    zip_stat_init(&st);
    qint64 declared = 0;
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
        declared = qint64(std::min<zip_uint64_t>(st.size, zip_uint64_t(INT64_MAX)));
    zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    return std::make_unique<TMemberDevice>(file, declared, maxBytes, maxTokenBytes);
}

QByteArray TZipArchive::Read(const QString &member, qint64 maxBytes, TFailure *failure) const
{
    *failure = TFailure::None;
    const std::unique_ptr<QIODevice> device = Member(member, maxBytes);
    if (!device) {
        *failure = TFailure::Missing;
        return {};
    }
    QByteArray bytes;
    char chunk[65536];
    for (;;) {
        const qint64 n = device->read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        bytes.append(chunk, n);
    }
    *failure = Failure(device.get());
    return *failure == TFailure::None ? bytes : QByteArray();
}

TZipArchive::TFailure TZipArchive::Failure(const QIODevice *device)
{
    const auto *member = dynamic_cast<const TMemberDevice *>(device);
    return member ? member->failure() : TFailure::None;
}
