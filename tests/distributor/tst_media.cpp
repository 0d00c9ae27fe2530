// The pictures and documents the distributor makes, read back by
// independent readers: Qt's GIF, BMP and JPEG readers and pdftotext; and
// the demo data, which must come out the same on every seeding.

#include <distributor/demodata.h>
#include <distributor/media.h>
#include <distributor/store.h>

#include <QGuiApplication>
#include <QCryptographicHash>
#include <QSqlRecord>
#include <QImageReader>
#include <QBuffer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace distributor;

class TestMedia : public QObject
{
    Q_OBJECT

private:
    // Decodes a GIF held in memory with Qt's own reader, calling read() until it returns a null
    // image. A stream that stops decoding partway gives only the frames before the break, so
    // callers compare the frame count as well as the pixels.
    static QList<QImage> readFrames(const QByteArray &bytes)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "GIF");
        QList<QImage> frames;
        for (QImage img = reader.read(); !img.isNull(); img = reader.read())
            frames.append(img);
        return frames;
    }

    // Writes the PDF to a temporary folder and runs pdftotext with "-" as its output, so the
    // extracted text arrives on standard output. pdftotext ends each page with a form feed, which
    // is what the caller counts to tell how many pages there are.
    static QString pdfText(const QByteArray &pdf)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"d.pdf"_s);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(pdf);
        file.close();
        QProcess p;
        p.start(u"pdftotext"_s, {u"-enc"_s, u"UTF-8"_s, path, u"-"_s});
        // Waits for at most 30 seconds. If pdftotext times out or fails, whatever it wrote so far
        // is returned, often nothing, and the text checks then fail.
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    void gifFramesDecodeToTheirColours_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("frames");
        // A 97 × 13 image gives 1261 pixels in one frame. The two-frame row checks that the second
        // frame keeps its own colours and is not a copy of the first.
        QTest::newRow("one pixel") << 1 << 1 << 1;
        QTest::newRow("more pixels than one clear code span") << 97 << 13 << 1;
        QTest::newRow("two frames") << 40 << 30 << 2;
    }

    // colours of the fixed cube come back exactly
    void gifFramesDecodeToTheirColours()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, frames);
        QList<QImage> in;
        // Each channel is a multiple of 51, from 0 up to 255, so every colour lies on a 6 × 6 × 6
        // cube. For frame 0 at x = 7, y = 2 the pixel is red (7 % 6) × 51 = 51, green 2 × 51 = 102
        // and blue (14 % 6) × 51 = 102. Frame f shifts red by f.
        for (int f = 0; f < frames; ++f) {
            QImage img(width, height, QImage::Format_RGB32);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    img.setPixel(x, y, qRgb(((x + f) % 6) * 51, (y % 6) * 51, ((x * y) % 6) * 51));
            in.append(img);
        }
        const QList<QImage> out = readFrames(media::encodeGif(in, 50));
        // A lost or extra frame fails here, before any pixel is compared.
        QCOMPARE(out.size(), frames);
        for (int f = 0; f < frames; ++f) {
            QCOMPARE(out[f].size(), in[f].size());
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    QCOMPARE(out[f].pixel(x, y) & 0xFFFFFF, in[f].pixel(x, y) & 0xFFFFFF);
        }
    }

    void bannersDecode()
    {
        // Each GIF banner must decode to exactly two frames. The lower banner is read back as a
        // BMP and must measure 1200 × 60.
        QCOMPARE(readFrames(media::headerBanner()).size(), 2);
        QCOMPARE(readFrames(media::upperBanner()).size(), 2);
        const QImage lower = QImage::fromData(media::lowerBanner(), "BMP");
        QCOMPARE(lower.size(), QSize(1200, 60));
        QVERIFY(media::lowerBanner().size() >= 11);
    }

    void pdfTextCanBeExtracted()
    {
        // The test is skipped, not failed, when pdftotext is not on the path.
        if (QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty())
            QSKIP("pdftotext is not installed");
        media::PdfTable table;
        table.columns = {u"Cari Kod"_s, u"Bakiye"_s};
        table.widths = {1, 1};
        for (int i = 0; i < 120; ++i) // more rows than one page holds
            table.rows.append({u"120.01.%1"_s.arg(i, 3, 10, QChar(u'0')), u"1.234,50"_s});
        const QByteArray pdf = media::pdfDocument(u"Cari Toplu Alacak Vadeleri"_s, {u"Temsilci: Ahmet Yılmaz"_s},
                                                  table, {u"Toplam Alacak: 148.140,00 TL"_s});
        QVERIFY(pdf.startsWith("%PDF"));
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(u"Cari Toplu Alacak Vadeleri"_s), qPrintable(text.left(200)));
        QVERIFY(text.contains(u"Ahmet Yılmaz"_s));
        QVERIFY(text.contains(u"120.01.000"_s));
        QVERIFY(text.contains(u"120.01.119"_s));
        QVERIFY(text.contains(u"Toplam Alacak: 148.140,00 TL"_s));
        // At least two form feeds means the table ran onto at least a second page.
        QVERIFY(text.count(u'\f') >= 2);
    }

    void announcementPictureIsJpeg()
    {
        const QByteArray jpeg = media::announcementJpeg(u"Yeni Gelen Ürünler"_s, u"satır"_s, Qt::darkBlue);
        // The JPEG must decode to 600 × 400.
        QCOMPARE(QImage::fromData(jpeg, "JPEG").size(), QSize(600, 400));
        // toHexText gives two upper-case digits per byte with no separator: the bytes 0x01 and
        // 0xAB become "01AB".
        QCOMPARE(media::toHexText("\x01\xAB"), u"01AB"_s);
    }

    // Two seedings in two processes give the same store: a process-seeded
    // hash (qHash) in the demo data would pass a test run in one process.
    void seedingIsDeterministic()
    {
        // Starts this same test binary again with VARKO_SEED_INTO set, so main seeds the folder
        // and exits. The lambda is true only if the child finishes within 120 seconds with exit
        // code 0.
        auto seedInOwnProcess = [](const QString &folder) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(u"VARKO_SEED_INTO"_s, folder);
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath(), {});
            return child.waitForFinished(120000) && child.exitCode() == 0;
        };
        // Hashes every column of every row of five tables, each value followed by '|'. Rows are
        // ordered by their first column, so the digest does not depend on insertion order. The
        // lambda also returns the number of STOK rows.
        auto digest = [](const QString &folder) {
            Store store(folder + u"/s.db"_s);
            QCryptographicHash h(QCryptographicHash::Sha256);
            for (const QString &table : {u"STOK"_s, u"CARI"_s, u"SIPARISSATIR"_s, u"FATURASATIR"_s, u"SEPET"_s}) {
                Query q(store.database(), u"SELECT * FROM %1 ORDER BY 1"_s.arg(table));
                q.exec();
                while (q.next()) {
                    for (int c = 0; c < q.raw().record().count(); ++c)
                        h.addData(q.value(c).toString().toUtf8() + '|');
                }
            }
            Query count(store.database(), u"SELECT COUNT(*) FROM STOK"_s);
            count.exec();
            count.next();
            return std::pair{h.result(), count.intValue(0)};
        };
        QTemporaryDir a, b;
        QVERIFY(seedInOwnProcess(a.path()));
        QVERIFY(seedInOwnProcess(b.path()));
        const auto first = digest(a.path());
        const auto second = digest(b.path());
        // Checking the stock count stops two empty or broken seedings from passing just because
        // their digests agree.
        QCOMPARE(first.second, stockCountFor(DataSize::Small));
        QCOMPARE(first.first, second.first);
    }
};

// With VARKO_SEED_INTO set, the program only seeds a small store into that
// folder: the determinism test runs it twice as a process of its own.
int main(int argc, char **argv)
{
    // An empty or unset variable runs the tests. Otherwise the program only seeds and exits with
    // 0, and the determinism test reads that exit code.
    const QString folder = qEnvironmentVariable("VARKO_SEED_INTO");
    if (!folder.isEmpty()) {
        QGuiApplication app(argc, argv);
        Store store(folder + u"/s.db"_s);
        seedStore(store, DataSize::Small);
        return 0;
    }
    QGuiApplication app(argc, argv);
    TestMedia test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_media.moc"
