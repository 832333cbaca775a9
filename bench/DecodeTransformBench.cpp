// Decoding and rendering a long invoice (5,000 detail lines) the way the program does it, with
// each of the carried sheets, against plain libxml2 and libxslt doing the same parse and
// transform and writing the page, in this same process. The two sides alternate round by
// round, so both meet the same state of the machine, and the figure that matters is the ratio
// of their medians: ours should stay within 1.05 times the plain loop. xsltproc run as a
// process is timed too, for information only: it also pays its start-up.

#include "browser/InvoiceDecoder.h"
#include "browser/InvoicePage.h"
#include "browser/Stylesheets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kDetailLines = 5000;

QByteArray makeInvoice(int lines)
{
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<p:FatturaElettronica versione=\"FPR12\" "
        "xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">\n"
        "<FatturaElettronicaHeader>\n"
        "<DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>09876543210</IdCodice>"
        "</IdTrasmittente><ProgressivoInvio>00042</ProgressivoInvio>"
        "<FormatoTrasmissione>FPR12</FormatoTrasmissione><CodiceDestinatario>ABC1234"
        "</CodiceDestinatario></DatiTrasmissione>\n"
        "<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese>"
        "<IdCodice>09876543210</IdCodice></IdFiscaleIVA><Anagrafica><Denominazione>"
        "Ingrosso Cartoleria Emiliana S.p.A.</Denominazione></Anagrafica>"
        "<RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici><Sede><Indirizzo>Via Emilia"
        "</Indirizzo><NumeroCivico>120</NumeroCivico><CAP>40100</CAP><Comune>Bologna</Comune>"
        "<Provincia>BO</Provincia><Nazione>IT</Nazione></Sede></CedentePrestatore>\n"
        "<CessionarioCommittente><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese>"
        "<IdCodice>01234567890</IdCodice></IdFiscaleIVA><Anagrafica><Denominazione>"
        "Cartoleria Rossi S.r.l.</Denominazione></Anagrafica></DatiAnagrafici><Sede>"
        "<Indirizzo>Via Roma 1</Indirizzo><CAP>40121</CAP><Comune>Bologna</Comune>"
        "<Provincia>BO</Provincia><Nazione>IT</Nazione></Sede></CessionarioCommittente>\n"
        "</FatturaElettronicaHeader>\n<FatturaElettronicaBody>\n<DatiGenerali>"
        "<DatiGeneraliDocumento><TipoDocumento>TD01</TipoDocumento><Divisa>EUR</Divisa>"
        "<Data>2019-03-07</Data><Numero>2019/1234</Numero>"
        "<ImportoTotaleDocumento>0.00</ImportoTotaleDocumento><Causale>Fornitura mensile"
        "</Causale></DatiGeneraliDocumento></DatiGenerali>\n<DatiBeniServizi>\n";
    for (int i = 1; i <= lines; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray price = QByteArray::number(1.0 + (i % 97) * 0.37, 'f', 2);
        const QByteArray quantity = QByteArray::number(1 + i % 12) + ".00";
        const QByteArray total =
            QByteArray::number(price.toDouble() * quantity.toDouble() * 0.9, 'f', 2);
        xml += "<DettaglioLinee><NumeroLinea>" + n + "</NumeroLinea>"
               "<CodiceArticolo><CodiceTipo>INTERNO</CodiceTipo><CodiceValore>ART-" + n
               + "</CodiceValore></CodiceArticolo>"
               "<Descrizione>Quaderno a righe formato A4, confezione n. " + n + "</Descrizione>"
               "<Quantita>" + quantity + "</Quantita><UnitaMisura>PZ</UnitaMisura>"
               "<PrezzoUnitario>" + price + "</PrezzoUnitario>"
               "<ScontoMaggiorazione><Tipo>SC</Tipo><Percentuale>10.00</Percentuale>"
               "</ScontoMaggiorazione><PrezzoTotale>" + total + "</PrezzoTotale>"
               "<AliquotaIVA>22.00</AliquotaIVA>"
               "<AltriDatiGestionali><TipoDato>LOTTO</TipoDato><RiferimentoTesto>L" + n
               + "</RiferimentoTesto></AltriDatiGestionali></DettaglioLinee>\n";
    }
    xml += "<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>1000.00"
           "</ImponibileImporto><Imposta>220.00</Imposta><EsigibilitaIVA>I</EsigibilitaIVA>"
           "</DatiRiepilogo>\n</DatiBeniServizi>\n<DatiPagamento><CondizioniPagamento>TP02"
           "</CondizioniPagamento><DettaglioPagamento><ModalitaPagamento>MP05"
           "</ModalitaPagamento><DataScadenzaPagamento>2019-04-30</DataScadenzaPagamento>"
           "<ImportoPagamento>1220.00</ImportoPagamento></DettaglioPagamento></DatiPagamento>\n"
           "</FatturaElettronicaBody>\n</p:FatturaElettronica>\n";
    return xml;
}

// Rounds of each side; the median of so many rounds shrugs off the odd slow one.
constexpr int kRounds = 15;
constexpr int kProcessRounds = 5;
constexpr double kTarget = 1.05;

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Runs once and adds the wall time in milliseconds to `times`; false when the run failed.
bool timed(const std::function<bool()> &run, std::vector<double> &times)
{
    const auto start = std::chrono::steady_clock::now();
    if (!run())
        return false;
    times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    return true;
}

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The plain loop: the library's own file reading, parse, transform and write, with the sheet
// compiled once beforehand, as ours is compiled once and kept.
class PlainLibxslt
{
public:
    explicit PlainLibxslt(const QString &sheetPath)
        : m_style(xsltParseStylesheetFile(
              reinterpret_cast<const xmlChar *>(QFile::encodeName(sheetPath).constData())))
    {
    }
    ~PlainLibxslt() { xsltFreeStylesheet(m_style); }
    PlainLibxslt(const PlainLibxslt &) = delete;
    PlainLibxslt &operator=(const PlainLibxslt &) = delete;

    bool ready() const { return m_style != nullptr; }

    bool run(const QString &invoicePath, const QString &outputPath) const
    {
        xmlDoc *doc = xmlReadFile(QFile::encodeName(invoicePath).constData(), nullptr, XML_PARSE_NONET);
        if (!doc)
            return false;
        xmlDoc *result = xsltApplyStylesheet(m_style, doc, nullptr);
        const bool written = result
            && xsltSaveResultToFilename(QFile::encodeName(outputPath).constData(), result, m_style, 0) >= 0;
        xmlFreeDoc(result);
        xmlFreeDoc(doc);
        return written;
    }

private:
    xsltStylesheet *m_style;
};

bool ours(const QString &invoicePath, const QByteArray &sheet, InvoicePage &page)
{
    const InvoiceDecoder::Result decoded = InvoiceDecoder::decodeFile(invoicePath);
    return decoded.document && !page.render(*decoded.document, sheet).url.isEmpty();
}

bool xsltproc(const QString &sheetPath, const QString &invoicePath, const QString &outputPath)
{
    QProcess process;
    process.start(QStringLiteral("xsltproc"),
                  {QStringLiteral("--nonet"), QStringLiteral("-o"), outputPath, sheetPath, invoicePath});
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit
        && process.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString invoicePath = dir.filePath(QStringLiteral("IT09876543210_BENCH.xml"));
    const QString outputPath = dir.filePath(QStringLiteral("plain.html"));
    const QByteArray invoice = makeInvoice(kDetailLines);
    // The sheets lie side by side on disk too, so the plain loop and xsltproc resolve the
    // Standard sheet's import as the program does from its own copies.
    const QStringList rows = {Stylesheets::AssoSoftware, Stylesheets::Standard, Stylesheets::Ministeriale};
    bool ready = dir.isValid() && write(invoicePath, invoice);
    for (const QString &row : rows) {
        const QString name = row + QStringLiteral(".xsl");
        ready = ready && write(dir.filePath(name), Stylesheets::byFileName(name));
    }
    if (!ready) {
        std::fprintf(stderr, "cannot write the bench files\n");
        return 1;
    }
    std::printf("invoice: %d detail lines, %.1f MB\n", kDetailLines, invoice.size() / 1e6);

    // The plain sheets are compiled before ours run: from then on libxslt refuses to read
    // files, in this whole process.
    std::vector<std::unique_ptr<PlainLibxslt>> plain;
    for (const QString &row : rows)
        plain.push_back(std::make_unique<PlainLibxslt>(dir.filePath(row + QStringLiteral(".xsl"))));

    bool allMet = true;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const QString &row = rows[static_cast<qsizetype>(i)];
        const QByteArray sheet = Stylesheets::text(row);
        InvoicePage page;
        const auto runOurs = [&] { return ours(invoicePath, sheet, page); };
        const auto runPlain = [&] { return plain[i]->ready() && plain[i]->run(invoicePath, outputPath); };
        // One untimed round each: our sheet is compiled on first use, the file is cached.
        if (!runOurs() || !runPlain()) {
            std::fprintf(stderr, "%s: a side failed\n", qPrintable(row));
            return 1;
        }
        std::vector<double> ourTimes;
        std::vector<double> plainTimes;
        bool ran = true;
        for (int round = 0; round < kRounds && ran; ++round) {
            // Each side goes first every other round.
            ran = round % 2 == 0
                ? timed(runOurs, ourTimes) && timed(runPlain, plainTimes)
                : timed(runPlain, plainTimes) && timed(runOurs, ourTimes);
        }
        if (!ran) {
            std::fprintf(stderr, "%s: a side failed\n", qPrintable(row));
            return 1;
        }
        std::vector<double> processTimes;
        const QString sheetPath = dir.filePath(row + QStringLiteral(".xsl"));
        for (int round = 0; round < kProcessRounds; ++round) {
            if (!timed([&] { return xsltproc(sheetPath, invoicePath, outputPath); }, processTimes))
                break;
        }

        const double ourMedian = median(ourTimes);
        const double plainMedian = median(plainTimes);
        const double ratio = ourMedian / plainMedian;
        const bool met = ratio <= kTarget;
        allMet = allMet && met;
        std::printf("%-13s ours %.1f ms, plain libxslt %.1f ms (medians of %d alternating rounds)\n"
                    "%-13s ours / plain libxslt = %.3f (target <= %.2f: %s)\n",
                    qPrintable(row), ourMedian, plainMedian, kRounds, "", ratio, kTarget,
                    met ? "met" : "MISSED");
        if (processTimes.size() == kProcessRounds) {
            const double processMedian = median(processTimes);
            std::printf("%-13s xsltproc %.1f ms (median of %d processes), ours / xsltproc = %.3f\n",
                        "", processMedian, kProcessRounds, ourMedian / processMedian);
        } else {
            std::printf("%-13s xsltproc failed or is not installed\n", "");
        }
    }
    return allMet ? 0 : 2;
}
