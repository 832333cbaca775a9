// Decoding and rendering a long invoice (5,000 detail lines) against xsltproc running the
// same stylesheet on the same file, both timed in the same run, for the AssoSoftware and the
// Ministeriale sheets. The figures that matter are the ratios printed at the end: ours should
// stay within 1.2 times xsltproc.

#include "browser/InvoiceDecoder.h"
#include "browser/Stylesheets.h"
#include "browser/XsltTransformer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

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

struct Setup {
    QTemporaryDir dir;
    QString invoicePath;
    QString sheetPath;
    QString outputPath;
    QByteArray sheet;
    QString ministerialePath;
    QByteArray ministeriale;
};

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

Setup &setup()
{
    static Setup s = [] {
        Setup made;
        made.invoicePath = made.dir.filePath(QStringLiteral("IT09876543210_BENCH.xml"));
        made.sheetPath = made.dir.filePath(QStringLiteral("AssoSoftware.xsl"));
        made.outputPath = made.dir.filePath(QStringLiteral("xsltproc.html"));
        made.sheet = Stylesheets::text(Stylesheets::AssoSoftware);
        made.ministerialePath = made.dir.filePath(QStringLiteral("Ministeriale.xsl"));
        made.ministeriale = Stylesheets::text(Stylesheets::Ministeriale);
        write(made.invoicePath, makeInvoice(kDetailLines));
        write(made.sheetPath, made.sheet);
        write(made.ministerialePath, made.ministeriale);
        return made;
    }();
    return s;
}

void timeDecodeAndTransform(benchmark::State &state, const QByteArray &sheet)
{
    const Setup &s = setup();
    qsizetype htmlSize = 0;
    for (auto _ : state) {
        const InvoiceDecoder::Result decoded = InvoiceDecoder::decodeFile(s.invoicePath);
        if (!decoded.document) {
            state.SkipWithError(qPrintable(decoded.error));
            break;
        }
        const XsltTransformer::Result html = XsltTransformer::transform(*decoded.document, sheet);
        if (!html.ok) {
            state.SkipWithError(qPrintable(html.error));
            break;
        }
        htmlSize = html.html.size();
        benchmark::DoNotOptimize(html.html.constData());
    }
    state.counters["html_bytes"] = static_cast<double>(htmlSize);
}

void timeXsltproc(benchmark::State &state, const QString &sheetPath)
{
    const Setup &s = setup();
    for (auto _ : state) {
        QProcess process;
        process.start(QStringLiteral("xsltproc"), {QStringLiteral("--nonet"), QStringLiteral("-o"),
                                                   s.outputPath, sheetPath, s.invoicePath});
        if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
            || process.exitCode() != 0) {
            state.SkipWithError("xsltproc failed or is not installed");
            break;
        }
    }
    state.counters["html_bytes"] = static_cast<double>(QFileInfo(s.outputPath).size());
}

void DecodeAndTransform(benchmark::State &state)
{
    timeDecodeAndTransform(state, setup().sheet);
}

void Xsltproc(benchmark::State &state)
{
    timeXsltproc(state, setup().sheetPath);
}

void DecodeAndTransformMinisteriale(benchmark::State &state)
{
    timeDecodeAndTransform(state, setup().ministeriale);
}

void XsltprocMinisteriale(benchmark::State &state)
{
    timeXsltproc(state, setup().ministerialePath);
}

BENCHMARK(DecodeAndTransform)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(Xsltproc)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(DecodeAndTransformMinisteriale)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(XsltprocMinisteriale)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Prints the usual table, then the ratio of the wall times for each sheet.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (!run.error_occurred)
                m_realTimes[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        printRatio("DecodeAndTransform", "Xsltproc", "ours / xsltproc");
        printRatio("DecodeAndTransformMinisteriale", "XsltprocMinisteriale", "Ministeriale: ours / xsltproc");
    }

private:
    void printRatio(const std::string &oursName, const std::string &theirsName, const char *label) const
    {
        const auto ours = m_realTimes.find(oursName);
        const auto theirs = m_realTimes.find(theirsName);
        if (ours != m_realTimes.end() && theirs != m_realTimes.end() && theirs->second > 0)
            std::printf("%s = %.2f (target <= 1.20)\n", label, ours->second / theirs->second);
    }

    std::map<std::string, double> m_realTimes;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
