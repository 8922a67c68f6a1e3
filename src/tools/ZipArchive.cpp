/*
 * Opens a zip file through libzip and hands out each member as a read-only, sequential QIODevice.
 * The device stops with a recorded reason when the member passes the caller's byte limit, unpacks
 * too far beyond its packed size, runs too long between XML angle brackets, or is damaged. Member
 * looks the name up and reads its directory entry. For an unencrypted deflated member with a known
 * CRC, it opens the packed bytes so TMemberDevice inflates them with zlib and counts both sides;
 * libzip decompresses any other member. Read drains such a device into memory, and Failure
 * recovers the reason from a device that Member returned.
 */
#include "ZipArchive.h"

#include <QFile>
#include <algorithm>
#include <cstring>
#include <zip.h>
#include <zlib.h>

namespace {

// Gives one member on demand, counting what it gives. A deflated member is inflated here from
// its packed bytes, so the ratio of what came out to what went in is known at every step; other
// methods are left to libzip, bounded by the packed size as a whole.
class TMemberDevice : public QIODevice
{
public:
    // raw: file gives the packed bytes of a deflated member.
    TMemberDevice(zip_file_t *file, bool raw, quint32 crc, qint64 declared, qint64 packed,
                  qint64 maxBytes, qint64 maxTokenBytes)
        : m_file(file)
        , m_raw(raw)
        , m_crc(crc)
        , m_packed(packed)
        , m_maxBytes(maxBytes)
        , m_maxTokenBytes(maxTokenBytes)
    {
        // The first failure found here wins. With one set, the device still opens below, so each
        // read returns -1 and failure() gives the reason instead of the device seeming unopened.
        if (!file)
            m_failure = TZipArchive::TFailure::Broken; // encrypted, or a method libzip lacks
        else if (declared > maxBytes)
            m_failure = TZipArchive::TFailure::TooLarge;
        else if (raw && inflateInit2(&m_z, -MAX_WBITS) != Z_OK)
            m_failure = TZipArchive::TFailure::Broken;
        // Set only when inflateInit2 succeeded, so the destructor calls inflateEnd only on a
        // stream that was initialised.
        m_inflating = raw && m_failure == TZipArchive::TFailure::None;
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    ~TMemberDevice() override
    {
        if (m_inflating)
            inflateEnd(&m_z);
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
        // After the end each read returns -1; a request for zero bytes returns 0 without touching
        // the stream.
        if (m_done || maxSize <= 0)
            return m_done ? -1 : 0;
        const qint64 n =
            m_raw ? inflated(data, maxSize) : zip_fread(m_file, data, zip_uint64_t(maxSize));
        if (n < 0)
            return fail(TZipArchive::TFailure::Broken);
        // Zero bytes from the source marks the end, and m_done keeps later reads away from libzip
        // and zlib.
        if (n == 0) {
            m_done = true;
            return -1;
        }
        m_read += n;
        // Packed bytes taken so far: exact when inflating here, the whole member otherwise.
        const qint64 taken = m_raw ? m_taken : m_packed;
        // The limits are checked on the running total after each chunk, so the chunk that crosses
        // a limit is the one refused.
        if (m_read > m_maxBytes)
            return fail(TZipArchive::TFailure::TooLarge);
        // Example: with 100 KiB of packed input taken, 17 MiB out is past the 16 MiB grace and
        // above 100 times 100 KiB, so the read fails as Inflated. Below the grace, any ratio
        // passes.
        if (m_read > TZipArchive::InflatedGrace && m_read > taken * TZipArchive::MaxRatio)
            return fail(TZipArchive::TFailure::Inflated);
        if (m_maxTokenBytes > 0 && !scanTokens(data, n))
            return fail(TZipArchive::TFailure::TokenTooLong);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Inflates up to maxSize bytes; 0 at the end, -1 on damage.
    qint64 inflated(char *data, qint64 maxSize)
    {
        if (m_streamEnd)
            return 0;
        // avail_out is an unsigned int, so one call asks for at most 1 GiB whatever maxSize is.
        m_z.next_out = reinterpret_cast<Bytef *>(data);
        m_z.avail_out = uInt(std::min<qint64>(maxSize, 1 << 30));
        // Loops until inflate has written at least one byte or the stream ends, refilling the 64
        // KiB input buffer whenever zlib has used it up; a 0 returned mid-stream would be taken by
        // readData as the end.
        while (m_z.avail_out == uInt(std::min<qint64>(maxSize, 1 << 30))) {
            if (m_z.avail_in == 0) {
                const zip_int64_t got = zip_fread(m_file, m_in, sizeof m_in);
                if (got <= 0)
                    return -1; // damaged, or packed data that ends before its stream
                // m_taken counts packed bytes fed to zlib, the measure the ratio check in readData
                // divides by.
                m_taken += got;
                m_z.next_in = reinterpret_cast<Bytef *>(m_in);
                m_z.avail_in = uInt(got);
            }
            const int rc = inflate(&m_z, Z_NO_FLUSH);
            if (rc == Z_STREAM_END) {
                m_streamEnd = true;
                break;
            }
            // Z_BUF_ERROR only says no progress was possible with the buffers as they stand, so
            // the loop feeds more input; any other code is damage.
            if (rc != Z_OK && rc != Z_BUF_ERROR)
                return -1;
        }
        const qint64 n = std::min<qint64>(maxSize, 1 << 30) - m_z.avail_out;
        // The CRC runs over each byte handed out and is compared once the stream ends, so a
        // mismatch fails the last read.
        m_crcSoFar = crc32(m_crcSoFar, reinterpret_cast<const Bytef *>(data), uInt(n));
        if (m_streamEnd && m_crcSoFar != m_crc)
            return -1;
        return n;
    }
    qint64 fail(TZipArchive::TFailure failure)
    {
        m_failure = failure;
        setErrorString(QStringLiteral("zip member"));
        return -1;
    }
    // The run since the last angle bracket: the longest text or tag the XML reader would hold.
    bool scanTokens(const char *data, qint64 n)
    {
        // m_run carries over between reads, so a run split across chunks is counted whole: with a
        // limit of 4, "ab" then "cde" fails on the "e".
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
    bool m_raw;
    quint32 m_crc;
    qint64 m_packed;
    qint64 m_maxBytes;
    qint64 m_maxTokenBytes;
    z_stream m_z{};
    bool m_inflating = false;
    bool m_streamEnd = false;
    uLong m_crcSoFar = 0;
    char m_in[1 << 16];
    qint64 m_taken = 0;
    qint64 m_read = 0;
    qint64 m_run = 0;
    bool m_done = false;
    TZipArchive::TFailure m_failure = TZipArchive::TFailure::None;
};

QByteArray memberName(QString member)
{
    // Each leading slash is dropped, so "/a/b.xml" and "a/b.xml" name the same entry; the name
    // then goes to libzip as UTF-8.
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
    // The libzip error code is not kept; a null handle is the only sign, and later lookups see it
    // through indexOf.
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    return m_zip != nullptr;
}

qint64 TZipArchive::indexOf(const QString &member) const
{
    if (!m_zip)
        return -1;
    // ZIP_FL_NOCASE ignores case, and ZIP_FL_ENC_GUESS lets names stored without the UTF-8 flag
    // match; -1 means no such entry.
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
    // If the entry cannot be stat'ed, every field counts as unknown: no size is claimed, and
    // libzip reads the member.
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0)
        st.valid = 0;
    const auto known = [&](zip_uint64_t flag) {
        return (st.valid & flag) != 0;
    };
    const qint64 declared =
        known(ZIP_STAT_SIZE) ? qint64(std::min<zip_uint64_t>(st.size, INT64_MAX)) : 0;
    const qint64 packed = known(ZIP_STAT_COMP_SIZE)
                              ? qint64(std::min<zip_uint64_t>(st.comp_size, INT64_MAX / 1024))
                              : 0;
    const bool plain = known(ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method == ZIP_EM_NONE;
    const bool raw = plain && known(ZIP_STAT_COMP_METHOD) && known(ZIP_STAT_CRC) &&
                     st.comp_method == ZIP_CM_DEFLATE;
    // A null file is still wrapped in a device, which then fails as Broken, so Member returns null
    // only for a missing name.
    zip_file_t *file = zip_fopen_index(m_zip, zip_uint64_t(index), raw ? ZIP_FL_COMPRESSED : 0);
    return std::make_unique<TMemberDevice>(file, raw, raw ? st.crc : 0, declared, packed, maxBytes,
                                           maxTokenBytes);
}

QByteArray TZipArchive::Read(const QString &member, qint64 maxBytes, TFailure *failure) const
{
    *failure = TFailure::None;
    // No token limit here: Read takes the whole member, capped only by maxBytes.
    const std::unique_ptr<QIODevice> device = Member(member, maxBytes);
    if (!device) {
        *failure = TFailure::Missing;
        return {};
    }
    QByteArray bytes;
    char chunk[65536];
    // Reads until the device gives 0 or -1; Failure, not n, tells whether it ended well.
    for (;;) {
        const qint64 n = device->read(chunk, sizeof chunk);
        if (n <= 0)
            break;
        bytes.append(chunk, n);
    }
    *failure = Failure(device.get());
    // Bytes gathered before a failure are dropped, so a partial member is never returned.
    return *failure == TFailure::None ? bytes : QByteArray();
}

TZipArchive::TFailure TZipArchive::Failure(const QIODevice *device)
{
    // Any other device, or null, gives None.
    const auto *member = dynamic_cast<const TMemberDevice *>(device);
    return member ? member->failure() : TFailure::None;
}
