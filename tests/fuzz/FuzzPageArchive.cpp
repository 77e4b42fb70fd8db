// libFuzzer target: saved pages (.zpg) as a file from elsewhere. The first
// byte chooses what the rest is, so that mutations reach past the hash and
// the compression: 0 the whole file, 1 its body (the header and hash are
// added), 2 its payload (compressed and wrapped as the format says).
#include "reports/core/PageArchive.h"

#include <QCryptographicHash>
#include <QtEndian>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QByteArray file;
    switch (data[0] % 3) {
    case 0:
        file = rest;
        break;
    default: {
        const QByteArray body = data[0] % 3 == 1 ? rest : qCompress(rest, 1);
        file = QByteArray("ZRPAGES\x1a\x01\x00\x00\x00", 12) +
               QCryptographicHash::hash(body, QCryptographicHash::Sha256) + body;
        break;
    }
    }
    const zreport::PageArchive::Loaded loaded = zreport::PageArchive::decode(file, QStringLiteral("fuzz.zpg"));
    if (loaded.ok == !loaded.error.isEmpty())
        __builtin_trap(); // a file is loaded or refused with a reason
    return 0;
}
