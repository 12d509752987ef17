// The scanned document of an entry line: its name derived from the file
// written, a PDF copied as chosen, a picture scaled and written as JPEG, a
// failure leaving the folder as it was.
#include "invoicing/entries/duplicata.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using invoicing::saisie::enregistrerDocument;

// The PDF keeps its extension exactly as chosen, so "scan.PDF" is saved under id 57 as "57.PDF"
// with the same bytes. Pictures always come out as "<id>.jpg".
TEST(Duplicata, PdfCopiedAsChosenPictureScaledToJpeg)
{
    QTemporaryDir tmp;
    const QString factures = tmp.filePath("Factures");
    QFile pdf(tmp.filePath("scan.PDF"));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4 facture");
    pdf.close();
    auto d = enregistrerDocument(pdf.fileName(), factures, 57);
    ASSERT_TRUE(d.ok()) << d.erreur.toStdString();
    EXPECT_EQ(d.nom, "57.PDF");
    QFile copie(QDir(factures).filePath("57.PDF"));
    ASSERT_TRUE(copie.open(QIODevice::ReadOnly));
    EXPECT_EQ(copie.readAll(), "%PDF-1.4 facture");

    struct Cas {
        int w, h;
        const char *format;
        int sortieW, sortieH;
    };
    // Both cases keep the picture's proportions: 600×900 (2:3) becomes 500×750, and 2000×1000
    // (2:1) becomes 1000×500.
    for (const Cas c : {Cas{600, 900, "PNG", 500, 750}, Cas{2000, 1000, "BMP", 1000, 500}}) {
        QImage image(c.w, c.h, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString source = tmp.filePath(QStringLiteral("photo.") + QString::fromLatin1(c.format).toLower());
        ASSERT_TRUE(image.save(source, c.format));
        // The same id both times, so the BMP's output replaces the PNG's 12.jpg.
        d = enregistrerDocument(source, factures, 12);
        ASSERT_TRUE(d.ok()) << d.erreur.toStdString();
        EXPECT_EQ(d.nom, "12.jpg");
        QImage lue(QDir(factures).filePath("12.jpg"), "JPEG");
        EXPECT_EQ(lue.size(), QSize(c.sortieW, c.sortieH)) << c.format;
    }
}

// The source has a .jpg name but no picture data, so the save fails. The earlier 12.jpg keeps its
// content, and no other file is left in the folder.
TEST(Duplicata, AFailedPictureLeavesTheFolderAsItWas)
{
    QTemporaryDir tmp;
    const QString factures = tmp.filePath("Factures");
    QDir().mkpath(factures);
    QFile ancien(QDir(factures).filePath("12.jpg"));
    ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
    ancien.write("ancien");
    ancien.close();
    QFile faux(tmp.filePath("faux.jpg"));
    ASSERT_TRUE(faux.open(QIODevice::WriteOnly));
    faux.write("pas une image");
    faux.close();
    const auto d = enregistrerDocument(faux.fileName(), factures, 12);
    EXPECT_FALSE(d.ok());
    EXPECT_TRUE(d.nom.isEmpty());
    EXPECT_EQ(QDir(factures).entryList(QDir::Files), QStringList{"12.jpg"});
    ASSERT_TRUE(ancien.open(QIODevice::ReadOnly));
    EXPECT_EQ(ancien.readAll(), "ancien");
}
