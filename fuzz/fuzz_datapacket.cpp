// Data packets: decode, read every cell through every accessor, and write
// the table again; a packet that decodes has exactly one encoding.
#include "client/widgets/dataset.h"
#include "wire/datapacket.h"
#include "wire/wireerror.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Copies the input so the rewritten table can be compared with it byte for byte at the end.
    const QByteArray packet(reinterpret_cast<const char *>(data), qsizetype(size));
    wire::Table t;
    try {
        // An input the decoder rejects with a WireError ends the run quietly; only packets that
        // decode go on to the checks.
        t = wire::Table::fromPacket(packet);
    } catch (const wire::WireError &) {
        return 0;
    }

    wire::PacketWriter w(t.fields());
    for (int row = 0; row < t.rowCount(); ++row) {
        for (int col = 0; col < t.fieldCount(); ++col) {
            (void)t.value(row, col);
            (void)t.intValue(row, col);
            (void)t.int64Value(row, col);
            (void)t.floatValue(row, col);
            (void)t.boolValue(row, col);
            (void)t.stringValue(row, col);
            (void)t.blobValue(row, col);
            // Null cells are written as nulls before the type switch, since their typed reads hold
            // no value to write back.
            if (t.isNull(row, col)) {
                w.null();
                continue;
            }
            switch (t.field(col).type) {
            case wire::FieldType::Integer: w.integer(t.intValue(row, col)); break;
            case wire::FieldType::LargeInt: w.largeInt(t.int64Value(row, col)); break;
            case wire::FieldType::Float: w.real(t.floatValue(row, col)); break;
            case wire::FieldType::Boolean: w.boolean(t.boolValue(row, col)); break;
            case wire::FieldType::String: w.text(t.stringValue(row, col)); break;
            // DateTime cells are read and written as floats.
            case wire::FieldType::DateTime: w.dateTime(t.floatValue(row, col)); break;
            case wire::FieldType::Blob: w.blob(t.blobValue(row, col)); break;
            }
        }
    }
    // Aborting makes the fuzzer report any packet whose rewrite differs, such as a second encoding
    // the decoder accepted.
    if (w.finish() != packet)
        std::abort();

    // the dataset over it: display texts with the money format
    widgets::DataSet ds;
    // A locale whose separators differ from the C locale's.
    ds.setLocale(QLocale(QLocale::Turkish));
    ds.setTable(t);
    ds.setFloatDisplayFormat(QStringLiteral("#,###,##0.00"));
    // At most 64 rows are formatted, bounding the time one input takes.
    for (int row = 0; row < ds.recordCount() && row < 64; ++row) {
        for (int col = 0; col < ds.fieldCount(); ++col)
            (void)ds.displayText(row, col);
    }
    return 0;
}
