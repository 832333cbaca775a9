/*
 * Renders invoice fixtures through the XSLT sheets the program carries and checks the HTML
 * produced. renderBytes chains the steps: Stylesheets::text gives a sheet by its exact name,
 * XmlDocument::fromBytes parses the invoice, and XsltTransformer::transform writes HTML. The tests
 * then search a copy with line ends removed for fragments that must be present, absent, counted or
 * in order. Parameterised page cases cover the two chooser sheets and the Ministeriale sheet.
 * Other tests feed every code list through template invoices whose @NAME@ placeholders are
 * replaced, compare the Standard page with the other chooser sheet once listed differences are
 * undone, and render the published examples when their folder exists.
 */
#include "browser/Stylesheets.h"
#include "xml/XmlDocument.h"
#include "browser/XsltTransformer.h"
#include "tests/support/TestPaths.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads from tests/data/invoices; an empty result stands for a missing fixture, which render turns
// into an error message.
QByteArray invoiceFixture(const char *name)
{
    return TestPaths::sourceFile(QStringLiteral("tests/data/invoices/") + QString::fromUtf8(name));
}

// Returns empty bytes when the file cannot be opened, the same as for an empty file;
// publishedExamples treats both as missing.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// One of the tax authority's published 1.2 examples.
struct PublishedExample {
    // One example with its file name, its bytes, and the number of bodies it holds.
    QString name;
    QByteArray xml;
    // Counts the exact opening tag "<FatturaElettronicaBody>" as written in the bytes; the tests
    // compare this against the tables and pages rendered per body.
    qsizetype bodies = 0;
};

// All of them, or none when the folder or any of them is missing: the tests that use them
// skip then.
std::vector<PublishedExample> publishedExamples()
{
    const QString samples = TestPaths::samplesDir();
    if (samples.isEmpty())
        return {};
    // The six examples are read by fixed name; the first one that is missing or empty makes the
    // whole list empty.
    std::vector<PublishedExample> examples;
    for (const char *name : {"IT01234567890_FPA01.xml", "IT01234567890_FPA02.xml", "IT01234567890_FPA03.xml",
                             "IT01234567890_FPR01.xml", "IT01234567890_FPR02.xml", "IT01234567890_FPR03.xml"}) {
        const QByteArray xml = readFile(QDir(samples).filePath(QString::fromUtf8(name)));
        if (xml.isEmpty())
            return {};
        examples.push_back({QString::fromUtf8(name), xml, xml.count("<FatturaElettronicaBody>")});
    }
    return examples;
}

// The outcome of one rendering: ok mirrors the transform, and error carries the message of
// whichever step failed.
struct Rendered {
    bool ok = false;
    QString error;
    QByteArray html; // as serialised
    // Only '\n' is removed, so carriage returns and other spaces stay as they are.
    QByteArray flat; // line ends taken out, so fragments can span the serialiser's breaks
};

// Stops at the first failing step with ok false: an unknown sheet name, then a parse failure, then
// whatever the transform reports.
Rendered renderBytes(const QByteArray &xml, const QString &sheet)
{
    Rendered out;
    // An unknown name gives empty text, caught here before any parsing is done.
    const QByteArray text = Stylesheets::text(sheet);
    if (text.isEmpty()) {
        out.error = QStringLiteral("no stylesheet named ") + sheet;
        return out;
    }
    const XmlDocument::ParseResult parsed = XmlDocument::fromBytes(xml);
    if (!parsed.document) {
        out.error = parsed.error;
        return out;
    }
    const XsltTransformer::Result r = XsltTransformer::transform(*parsed.document, text);
    out.ok = r.ok;
    out.error = r.error;
    out.html = r.html;
    out.flat = r.html;
    // Removing every '\n' from the copy lets a fragment spanning the serialiser's line breaks
    // still match, while html keeps the output exactly as written.
    out.flat.replace('\n', QByteArray());
    return out;
}

// Loads a fixture by name and renders it; a missing fixture gives a failed result that names the
// file.
Rendered render(const char *fixture, const QString &sheet)
{
    const QByteArray xml = invoiceFixture(fixture);
    if (xml.isEmpty()) {
        Rendered missing;
        missing.error = QStringLiteral("missing fixture ") + QString::fromUtf8(fixture);
        return missing;
    }
    return renderBytes(xml, sheet);
}

// Whether the fragments appear one after the other in the order given; `why` names the
// first one that does not.
bool inOrder(const QByteArray &html, const std::vector<QByteArray> &fragments, std::string *why)
{
    // Each search starts just after the previous match, so searching "A" then "B" in "BA" finds
    // "A" at 1 and then no "B" from 2. A fragment listed twice must therefore appear twice.
    qsizetype from = 0;
    for (const QByteArray &fragment : fragments) {
        const qsizetype at = html.indexOf(fragment, from);
        // why is written only on failure and must then point to a string.
        if (at < 0) {
            *why = "not found after the previous fragment: " + fragment.toStdString();
            return false;
        }
        from = at + fragment.size();
    }
    return true;
}

TEST(StylesheetsTest, ChooserRowsReachTheCarriedSheets)
{
    // The two chooser rows must yield complete sheets that open with the XML declaration and end
    // with the closing stylesheet tag; trimmed() lets trailing whitespace pass.
    for (const QString &row : {Stylesheets::Standard, Stylesheets::AssoSoftware}) {
        SCOPED_TRACE(row.toStdString());
        const QByteArray text = Stylesheets::text(row);
        EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\"?>"));
        EXPECT_TRUE(text.trimmed().endsWith("</xsl:stylesheet>"));
    }
    // The two rows must yield different sheets.
    EXPECT_NE(Stylesheets::text(Stylesheets::Standard), Stylesheets::text(Stylesheets::AssoSoftware));
    // The exchange system's sheet opens with a byte-order mark, which the transform takes in its stride.
    const QByteArray ministeriale = Stylesheets::text(Stylesheets::Ministeriale);
    EXPECT_TRUE(ministeriale.startsWith("\xEF\xBB\xBF<?xml version=\"1.0\"?>"));
    EXPECT_TRUE(ministeriale.endsWith("</xsl:stylesheet>"));
    // A row the program carries no sheet for renders nothing; names compare exactly.
    for (const char *row : {"ministeriale", "standard", "ASSOSOFTWARE", "", "Standard "})
        EXPECT_TRUE(Stylesheets::text(QString::fromUtf8(row)).isEmpty()) << row;
}

// One rendered fixture and what its page must and must not hold.
struct PageCase {
    // One page check: the label names the test instance, and present and absent are fragments
    // searched in the page with its line ends removed.
    const char *label;
    const char *fixture;
    const char *sheet;
    std::vector<const char *> present;
    std::vector<const char *> absent;
};

// Lets googletest print a case by its label instead of dumping the struct's bytes.
void PrintTo(const PageCase &c, std::ostream *os)
{
    *os << c.label;
}

// Instantiated twice below, once for the chooser sheets and once for the Ministeriale sheet.
class StylesheetPageTest : public ::testing::TestWithParam<PageCase>
{
};

TEST_P(StylesheetPageTest, HoldsTheExpectedFragments)
{
    const PageCase &c = GetParam();
    const Rendered page = render(c.fixture, QString::fromUtf8(c.sheet));
    // A failed rendering ends this instance at once, so a single error is reported instead of one
    // miss for each fragment.
    ASSERT_TRUE(page.ok) << qPrintable(page.error);
    for (const char *fragment : c.present)
        EXPECT_TRUE(page.flat.contains(fragment)) << "missing: " << fragment;
    for (const char *fragment : c.absent)
        EXPECT_FALSE(page.flat.contains(fragment)) << "unexpected: " << fragment;
}

// Fragments common to both sheets for the complete ordinary invoice: values, number and
// date formats, code-list texts, the withholding, fund, summary and payment tables.
const std::vector<const char *> kCompleteInvoiceValues = {
    "Identificativo fiscale ai fini IVA: <span>IT01234567890</span>",
    "Codice fiscale: <span>01234567890</span>",
    "Regime fiscale: <span>RF01 (ordinario)</span>",
    "Indirizzo: <span>Via dei Mille 12/B</span>",
    "Comune: <span>Bologna</span> Provincia: <span>BO</span>",
    "Cap: <span>40121</span> Nazione: <span>IT</span>",
    "Telefono: <span>051 123456</span>",
    "Email: <span>info@cartoleria.example.it</span>",
    "Riferimento Amministrazione: <span>AMM-7</span>",
    "<br><label class=\"headerLabel\">Terzo Intermediario  </label>",
    "Pec: <span>cliente@pec.example.it</span>",
    // A PEC recipient wins over the code, and the recipient code 0000000 is never shown; of
    // the document row only the number and the date are centred.
    "<td class=\"data\">07-03-2019</td><td>Indicata PEC</td></tr>",
    "<td>SI</td><td class=\"textCenter\">FT/2019/7</td><td class=\"data\">07-03-2019</td>",
    "<thead><tr><th>Causale</th></tr></thead><tbody><tr><td>PRIMA PARTE DELLA CAUSALE SECONDA PARTE</td>",
    // References without a line number, the blank one included, head the lines table.
    "Vs.Ord. ORD-1 del 01-02-2019 CUP: CUP0001 CIG: CIG0001",
    "<div class=\"tx-xsmall\">Fatt.Coll. FC-0</div>",
    "<div class=\"tx-xsmall\">DDT DDT-SENZA del 03-03-2019</div>",
    // Price picture keeps up to eight decimals, amount picture two, groups of three.
    "<td class=\"import\">2,126</td><td class=\"import\">1.234,50</td><td class=\"textCenter\">PZ</td>",
    "<td class=\"import\"><div>-10.00%</div><div>+3,50</div></td><td class=\"import\">22,00</td><td class=\"import\">1.000,00</td>",
    "<div class=\"tx-xsmall\"> 8001234567890 (EAN)</div>",
    "<span>Risme di carta A4</span> (AB)",
    "<div class=\"tx-xsmall\">Periodo da 01-01-2019 a 31-01-2019</div>",
    "<div class=\"tx-xsmall\">Tipo dato: COMMESSA</div>",
    "<div class=\"tx-xsmall\">Rif. testo: Progetto Alfa</div>",
    "<div class=\"tx-xsmall\">Rif. data: 28-02-2019</div>",
    "<div class=\"tx-xsmall\">Rif. numero: 1.234.567,12345679</div>",
    "<div class=\"tx-xsmall\">RIF.AMM. RA-LINEA-1</div>",
    "<div class=\"tx-xsmall\">Tipo dato: AswLottSca (dati relativi a lotti e scadenze) </div>",
    "<div class=\"tx-xsmall\">Lotto: LOTTO-77</div>",
    "<div class=\"tx-xsmall\">Scadenza: 30-06-2020</div>",
    "<div class=\"tx-xsmall\">Quantità del suddetto lotto: 5,00</div>",
    // The nature code stands in for the rate.
    "<td class=\"import\">N4</td><td class=\"import\">250,00</td>",
    // A zero total line shows no quantity, unit price, rate or total.
    "<span>Omaggio senza addebito</span></div></td><td class=\"import\"></td><td class=\"import\"></td>"
    "<td class=\"textCenter\"></td><td class=\"import\"></td><td class=\"import\"></td><td class=\"import\"></td></tr>",
    // Markup in the invoice's text arrives as text.
    "<span>Penne &lt;script&gt;alert('x')&lt;/script&gt; &amp; matite</span>",
    "<td class=\"import\">-0,50</td><td class=\"textCenter\"></td>",
    "<th class=\"title\">Dati Cassa Previdenziale</th><th class=\"import2\">Imponibile</th>"
    "<th class=\"perc\">%Contr.</th><th class=\"perc\">Ritenuta</th><th class=\"perc\">%IVA</th>"
    "<th class=\"ximport\">Importo</th>",
    "<td>TC22 (INPS)</td><td class=\"import\">1.250,00</td><td class=\"import\">4,00</td>"
    "<td class=\"Ritenuta\">SI</td><td class=\"import\">22,00</td><td class=\"import\">50,00</td>",
    "<th colspan=\"3\">esigibilità iva / riferimenti normativi</th><th class=\"perc\">%IVA</th>"
    "<th>Spese accessorie</th><th class=\"perc\">Arr.</th><th colspan=\"2\">Totale imponibile</th>"
    "<th colspan=\"2\">Totale imposta</th>",
    "<span>I (esigibilità immediata)</span></td><td class=\"import\">22,00</td><td class=\"import\">12,50</td>"
    "<td class=\"import\"></td><td colspan=\"2\" class=\"import\">999,50</td><td colspan=\"2\" class=\"import\">219,89</td>",
    // A tax of zero shows "0".
    "<span>D (esigibilità differita)</span><div class=\"tx-xsmall\">Esente art. 10 DPR 633/72</div></td>"
    "<td class=\"import\">N4</td><td class=\"import\"></td><td class=\"import\"></td>"
    "<td colspan=\"2\" class=\"import\">250,00</td><td colspan=\"2\" class=\"import\">0</td>",
    "<tr><th colspan=\"2\">Importo bollo</th><th colspan=\"3\">Sconto/Maggiorazione</th><th>Arr.</th>"
    "<th colspan=\"4\">Totale documento</th></tr>",
    "<td colspan=\"2\" class=\"import\">2,00</td><td colspan=\"3\" class=\"import\">-10.00% +5,00 </td>"
    "<td class=\"import\">-0,01</td><td colspan=\"4\" class=\"import\">1.234,50</td>",
    "<th class=\"title\"> Dati ritenuta d'acconto</th><th class=\"import2\">Aliquota ritenuta</th>"
    "<th>Causale\t</th><th width=\"15%\">Importo </th>",
    "<td>RT01 (ritenuta persone fisiche)</td><td class=\"import\">20,00</td>"
    "<td>A (decodifica come da modello 770S)</td><td class=\"import\">250,00</td>",
    "<th style=\"width:200px\">Modalità pagamento</th><th>Dettagli</th>"
    "<th style=\"width:180px\">Scadenze</th><th class=\"ximport\">Importo</th>",
    "<td>MP05 <span>Bonifico</span></td>",
    "Beneficiario <span>Cartoleria Bianchi</span><br>IBAN <span>IT60X0542811101000000123456</span><br>"
    "ABI <span>05428</span> CAB <span>11101</span> BIC <span>BPMIITMMXXX</span><br>"
    "<span>Banca Esempio</span><br>Codice pagamento <span>PAG-1</span>------------------------</td>",
    "<td>Data termine 07-03-2019 30gg<br>Data scadenza 06-04-2019</td><td class=\"import\">1.000,00</td>",
    // A payment mode the list lacks shows the code alone.
    "<td>MP23 <span></span></td>",
    "<td>Quietanzante <span>Dott.</span> <span>Bianchi</span> <span>Anna</span><br>"
    "Data limite pagamento anticipato <span>20-03-2019</span> Sconto anticipato <span>10,00</span><br></td>"
    "<td>Giorni termine 60<br></td><td class=\"import\">234,50</td>",
    "<div class=\"tx-small\">Allegati:</div><ul class=\"ulAllegati\"><li><div class=\"tx-small\">"
    "preventivo.pdf Preventivo firmato</div></li></ul>",
};

// Fragments no rendering of the complete invoice may hold.
const std::vector<const char *> kCompleteInvoiceNever = {
    "<script", "RIEPILOGO-A-ZERO", "NASCOSTO-TRIGA", "9,99", "0000000", "Conforme Standard AssoSoftware",
    "(!!! codice non previsto !!!)",
};

// a is taken by value, so the shared lists stay unchanged and each case gets its own joined copy.
template <typename T>
std::vector<T> join(std::vector<T> a, const std::vector<T> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each fixture is rendered with both chooser sheets. For the complete invoice, the shared value
// and never lists are joined with fragments of that sheet's own wording, and each absent list
// holds the other sheet's labels, so a sheet that picked up its sibling's wording fails. Numbers
// show a dot for thousands and a comma for decimals: a value with eight decimals appears as
// "1.234.567,12345679".
const PageCase kPageCases[] = {
    {"AssoSoftware_complete", "fpr12-completa.xml", "AssoSoftware",
     join(kCompleteInvoiceValues,
          {"<label class=\"headerLabel\">Cedente/prestatore (fornitore) </label>",
           "<label class=\"headerLabel\">Cessionario/committente (cliente) </label>",
           "<td class=\"tdHead\"><table class=\"tableHead\">",
           "Denominazione: <span>Cartoleria Bianchi S.r.l.</span>",
           "Cognome nome: <span>Rossi</span> <span>Mario</span>",
           "<th>Tipologia documento</th><th class=\"perc\">Art. 73</th><th>Numero documento</th>"
           "<th class=\"data\">Data documento</th><th>Codice destinatario</th>",
           "<td>TD01 (fattura)</td>",
           "<div class=\"separa\"></div><table class=\"tbTitolo\"><thead><tr><th>RIEPILOGHI IVA E TOTALI</th>",
           "<div style=\"height:10px\"></div><table class=\"tbFoglio\">",
           "font-family: 'Segoe UI', Tahoma, Geneva, Verdana, sans-serif;",
           "background-color: LightCyan;", "background-color: LightGrey;"}),
     join(kCompleteInvoiceNever,
          {"Fornitore </label>", "Cliente </label>", "font-weight: bold;\">", "<hr>", "tdHeadFornitore",
           "Dati Documento", "Prodotti e Servizi", "Modalità di pagamento e Scadenze", "disclaimer",
           "La Carteggiaria"})},
    {"Standard_complete", "fpr12-completa.xml", "Standard",
     join(kCompleteInvoiceValues,
          {"<label class=\"headerLabel\">Fornitore </label>",
           "<label class=\"headerLabel\">Cliente </label>",
           "<td class=\"tdHead\"><table class=\"tableHead\"><tr><td><div class=\"headBorder\">"
           "<label class=\"headerLabel\">Fornitore </label>",
           "<td class=\"tdHeadFornitore\"><table class=\"tableHead\"><tr><td><div class=\"headBorder\">"
           "<label class=\"headerLabel\">Cliente </label>",
           "Denominazione: <span style=\"font-weight: bold;\">Cartoleria Bianchi S.r.l.</span>",
           "Cognome nome: <span style=\"font-weight: bold;\">Rossi</span> <span style=\"font-weight: bold;\">Mario</span>",
           // The third party stands inside the supplier box, so its name is bold too.
           "Denominazione: <span style=\"font-weight: bold;\">Intermediario Servizi S.p.A.</span>",
           "<div style=\"height:10px\"></div><hr><table class=\"tbTitolo\"><thead><tr><th>Dati Documento</th>",
           "<th class=\"data\">Data doc.</th>", "<td>TD01 Fattura</td>",
           "<div class=\"separa\"></div><table class=\"tbTitolo\"><thead><tr><th>Prodotti e Servizi</th></tr></thead></table>"
           "<table class=\"tbFoglio\"><thead><tr><th width=\"80\">Cod. articolo</th>",
           "<th>Riepiloghi IVA e totali</th>",
           "<div class=\"separa\"></div><table class=\"tbTitolo\"><thead><tr><th>Modalità di pagamento e Scadenze</th>"
           "</tr></thead></table><table class=\"tbFoglio\"><thead><tr><th style=\"width:200px\">Modalità pagamento</th>",
           "</div><p id=\"disclaimer\">Copia analogica della fattura elettronica inviata a SdI | "
           "Il documento xml originale e\xCC\x80 disponibile online sul portale "
           "\"Fatture e Corrispettivi dell'Agenzia delle Entrate\"</p><p id=\"autore\">"
           "Fattura generata tramite il programma \"La Carteggiaria\" di Tolvanio Brevolo</p></body>",
           "font-family: Arial, Verdana, Geneva, Tahoma, sans-serif;",
           "background-color: #999999;", "-webkit-print-color-adjust: exact;",
           "border-bottom: 2px dotted #666666;", "text-transform: uppercase;",
           "border-radius: 25px 25px 0px 0px;", "border-top: 2px solid #666666;"}),
     join(kCompleteInvoiceNever,
          {"Cedente/prestatore", "Cessionario/committente", "RIEPILOGHI IVA E TOTALI", "(fattura)",
           "Data documento", "Segoe UI", "LightCyan", "LightGrey"})},

    {"AssoSoftware_marked_two_bodies", "fpa12-marcata-due-corpi.xml", "AssoSoftware",
     {"<table class=\"tbNoBorder\"><tr><td>DOCUMENTO DI CORTESIA</td></tr></table><table id=\"tbHeader\"",
      "Cognome nome: <span>Verdi</span> <span>Luisa</span>",
      "Regime fiscale: <span>RF99 <span>(!!! codice non previsto !!!)</span></span>",
      "<br><label class=\"headerLabel\">Soggetto Emittente (cessionario committente)  </label>",
      "<td>TD99 <span>(!!! codice non previsto !!!)</span></td>",
      "<td class=\"data\">30-11-2020</td><td>UFABCD</td></tr>",
      // The line's own transport-document text replaces the body's documents pointing to it.
      "<div class=\"tx-xsmall\">DDT SCRITTO DAL MITTENTE</div>",
      "<td class=\"import\">100,00<div class=\"tx-xsmall\">PREZZO A CORPO</div></td>",
      "<div class=\"tx-xsmall\">NOTA DOPO LA LINEA</div>",
      // The marked line shows only hyphens and its remaining management data.
      "<tr><td></td><td>------------------------<div class=\"tx-xsmall\">Dati aggiuntivi INFO</div></td>"
      "<td></td><td></td><td></td><td></td><td></td><td></td></tr>",
      "<td>TC99 <span>(!!! codice non previsto !!!)</span></td>",
      "<td class=\"Ritenuta\"></td><td class=\"import\">N1</td>",
      "<span>Esigib. non dich. (si presume immediata)</span>",
      "<span> <span>(!!! codice non previsto !!!)</span></span>",
      "<span>X <span>(!!! codice non previsto !!!)</span></span>",
      "<td colspan=\"4\" class=\"import\">NaN</td>",
      "<td>RT09 <span>(!!! codice non previsto !!!)</span></td><td class=\"import\">4,00</td><td></td>",
      "<td>MP12 <span>RIBA</span> RATA UNICA</td>",
      "<div style=\"height:10px\"></div><div class=\"tx-xsmall\">* NOTA SUL RIEPILOGO</div>"
      "<div style=\"height:10px\"></div><div class=\"dtASWRELSTD\"><label class=\"headerLabel\">"
      "Conforme Standard AssoSoftware</label></div>",
      "<td>TD04 (nota di credito)</td>",
      // The marker is found per body: the second body's second line shows in full.
      "<span>SECONDA LINEA DEL SECONDO CORPO</span>",
      "<span>S (scissione dei pagamenti)</span>",
      "<td colspan=\"4\" class=\"import\">12,20</td>"},
     {"DDT-NASCOSTO", "RIGA MARCATA NON MOSTRATA", "CASA-SOFTWARE", "1.0 AswRelStd",
      "decodifica come da modello 770S", "Pec:"}},
    {"Standard_marked_two_bodies", "fpa12-marcata-due-corpi.xml", "Standard",
     {"<div class=\"tx-xsmall\">* NOTA SUL RIEPILOGO</div><div style=\"height:10px\"></div>"
      "<div class=\"dtASWRELSTD\"></div>",
      "Cognome nome: <span style=\"font-weight: bold;\">Verdi</span> <span style=\"font-weight: bold;\">Luisa</span>",
      "Denominazione: <span style=\"font-weight: bold;\">Comune di Esempio</span>",
      "Cognome nome: <span style=\"font-weight: bold;\">Bianchi</span> <span style=\"font-weight: bold;\">Anna</span>",
      "<td>TD99 <span>(!!! codice non previsto !!!)</span></td>", "<td>TD04 Nota di credito</td>",
      "<tr><td></td><td>------------------------<div class=\"tx-xsmall\">Dati aggiuntivi INFO</div></td>",
      "<span>SECONDA LINEA DEL SECONDO CORPO</span>"},
     {"Conforme Standard AssoSoftware", "RIGA MARCATA NON MOSTRATA", "(nota di credito)"}},

    {"AssoSoftware_version_1_0", "fattura-v10.xml", "AssoSoftware",
     {"Denominazione: <span>Fornitore Versione Uno Zero</span>",
      "Regime fiscale: <span>RF02 (contribuenti minimi)</span>",
      "<td>TD06 (parcella)</td><td></td><td class=\"textCenter\">10/2014</td><td class=\"data\">30-06-2014</td>"
      "<td>AAA111</td>",
      "<span>Parcella professionale</span>", "<span>S (scissione dei pagamenti)</span>",
      "<td colspan=\"4\" class=\"import\">122,00</td>"},
     {"Indicata PEC", "Pec:"}},
    {"Standard_version_1_0", "fattura-v10.xml", "Standard",
     {"<td>TD06 Parcella</td>", "Denominazione: <span style=\"font-weight: bold;\">Ente Pubblico Uno</span>"},
     {"(parcella)"}},
    {"AssoSoftware_version_1_1", "fattura-v11.xml", "AssoSoftware",
     {"Denominazione: <span>Fornitore Versione Uno Uno</span>", "<td>TD20 (autofattura)</td>",
      "<td colspan=\"4\" class=\"import\">122,00</td>"},
     {}},
    {"Standard_version_1_1", "fattura-v11.xml", "Standard",
     {"<td>TD20 Autofattura</td>", "<th>Prodotti e Servizi</th>"}, {}},

    {"AssoSoftware_simplified", "semplificata-v10.xml", "AssoSoftware",
     {"<div class=\"headContent mt5\">Identificativo fiscale ai fini IVA: <span>IT01234567890</span></div>",
      "<div class=\"headContent\">Denominazione: <span>Bar Semplice</span></div>",
      "Regime fiscale: <span>RF19 (Regime forfettario)</span>",
      "Indirizzo: <span>Via Breve 3</span>",
      "<div class=\"headContent\">Codice fiscale: <span>VRDLGU75B12D612K</span></div>",
      "<div class=\"headContent\">Cognome nome: <span>Verdi</span> <span>Luigi</span></div>",
      "Indirizzo: <span>Via Lunga 9</span>",
      "<td>TD07 (fattura semplificata)</td>",
      "<th class=\"title\">Descrizione</th><th class=\"ximport\">Imposta</th><th class=\"perc\">%IVA</th>"
      "<th class=\"ximport\">Prezzo totale</th>",
      "<td>Colazioni di lavoro</td><td class=\"import\">8,80</td><td class=\"import\">22,00</td>"
      "<td class=\"import\">48,80</td>",
      "<td>Francobolli<div class=\"tx-xsmall\">RIF.NORM. Art. 74 DPR 633/72</div></td>"
      "<td class=\"import\">0,00</td><td class=\"import\">N2</td><td class=\"import\">5,00</td>",
      "<div class=\"tx-small\">Allegati:</div>", "scontrino.jpg"},
     {"RIEPILOGHI IVA E TOTALI", "Modalità pagamento", "Cod. articolo", "Dati ritenuta",
      "Conforme Standard AssoSoftware"}},
    {"Standard_simplified", "semplificata-v10.xml", "Standard",
     {"<hr><table class=\"tbTitolo\"><thead><tr><th>Dati Documento</th>",
      "<div class=\"headContent_anagrafica\">Denominazione: <span>Bar Semplice</span></div>",
      // The simplified customer box keeps its plain look.
      "<div class=\"headContent\">Cognome nome: <span>Verdi</span> <span>Luigi</span></div>",
      "<td>TD07 Fattura semplificata</td>", "<p id=\"autore\">"},
     {"Prodotti e Servizi", "Modalità di pagamento e Scadenze", "Riepiloghi IVA e totali",
      "font-weight: bold;\">Verdi"}},

    // Empty coded elements add no text, a code list without an empty case excepted; the code
    // 0000000 without a PEC leaves the recipient cell empty.
    {"AssoSoftware_empty_codes", "fpa12-codici-vuoti.xml", "AssoSoftware",
     {"Regime fiscale: <span></span>",
      "<br><label class=\"headerLabel\">Terzo Intermediario o Soggetto Emittente </label>",
      "<tbody><tr><td></td><td>SI</td><td class=\"textCenter\">V-1</td><td class=\"data\">05-01-2021</td>"
      "<td></td></tr>",
      // The marked line keeps every further management datum but the marker and the house one.
      "<tr><td></td><td>------------------------<div class=\"tx-xsmall\">TRIGA-TESTO ASWTRIGA</div></td>",
      "<tr><td></td><td class=\"import\">100,00</td><td class=\"import\">4,00</td>",
      "<tr><td></td><td class=\"import\">20,00</td><td></td><td class=\"import\">2,00</td></tr>",
      "<tr><td></td><td>IBAN <span>IT60X0542811101000000123456</span><br></td>"},
     {"codice non previsto", "CASA-TESTO", "RIGA MARCATA", "0000000", "decodifica"}},
    {"Standard_empty_codes", "fpa12-codici-vuoti.xml", "Standard",
     {"<br><label class=\"headerLabel\">Terzo Intermediario o Soggetto Emittente </label>",
      "Denominazione: <span style=\"font-weight: bold;\">Terzo Senza Ruolo</span>",
      "<td class=\"data\">05-01-2021</td><td></td></tr>", "<div class=\"dtASWRELSTD\"></div>"},
     {"codice non previsto", "0000000"}},

    {"AssoSoftware_unknown_root", "radice-sconosciuta.xml", "AssoSoftware",
     {"<body><div id=\"fattura-container\"></div></body>"}, {"NON-MOSTRATO", "id=\"fattura-elettronica\""}},
    {"Standard_unknown_root", "radice-sconosciuta.xml", "Standard",
     {"<body><div id=\"fattura-container\"></div><p id=\"disclaimer\">", "<p id=\"autore\">"},
     {"NON-MOSTRATO", "id=\"fattura-elettronica\""}},
};

// The label becomes the test name, so labels must be unique within the table and hold only
// letters, digits and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Fixtures, StylesheetPageTest, ::testing::ValuesIn(kPageCases),
                         [](const ::testing::TestParamInfo<PageCase> &info) {
                             return std::string(info.param.label);
                         });

// The two chooser sheets by exact name; the tests below compare these strings with "Standard" to
// pick the Standard wording.
const char *const kSheets[] = {"AssoSoftware", "Standard"};

// References go before the line they name (by number, "01" naming line 1), a transport
// document naming several lines only before the first, kinds in their fixed order; those
// without a line number head the table above a row of hyphens.
TEST(StylesheetsTest, ReferencesStandBeforeTheLinesTheyName)
{
    for (const char *sheet : kSheets) {
        SCOPED_TRACE(sheet);
        // The complete ordinary invoice, rendered with each chooser sheet in turn.
        const Rendered page = render("fpr12-completa.xml", QString::fromUtf8(sheet));
        ASSERT_TRUE(page.ok) << qPrintable(page.error);
        std::string why;
        // References without a line number come first, then the row of hyphens, then each line's
        // own references just before that line, so "DDT DDT-A" must precede the first article
        // line.
        EXPECT_TRUE(inOrder(page.flat,
                            {"Cod. articolo", "Vs.Ord. ORD-1", "Fatt.Coll. FC-0", "DDT DDT-SENZA",
                             "<div class=\"tx-xsmall\">------------------------</div>", "DDT DDT-A",
                             "Ricezione RIC-1", "Fatt.coll. FC-1", "Risme di carta A4", "DDT DDT-B",
                             "Contratto CTR-2", "Cartucce esenti", "Convenzione CONV-3",
                             "Omaggio senza addebito", "Penne"},
                            &why))
            << why;
        // The transport document that names several lines appears once, before the first of them,
        // and the hyphen row appears only once.
        EXPECT_EQ(page.flat.count("DDT DDT-A"), 1);
        EXPECT_EQ(page.flat.count("------------------------</div>"), 1);
    }
}

TEST(StylesheetsTest, SeveralBodiesShareOneHeader)
{
    for (const char *sheet : kSheets) {
        SCOPED_TRACE(sheet);
        const Rendered page = render("fpa12-marcata-due-corpi.xml", QString::fromUtf8(sheet));
        ASSERT_TRUE(page.ok) << qPrintable(page.error);
        // However many bodies there are, the page has one header table, but one document table per
        // body; the marker block appears once, after the first body's lines.
        EXPECT_EQ(page.flat.count("id=\"tbHeader\""), 1);
        EXPECT_EQ(page.flat.count("<th>Tipologia documento</th>"), 2);
        EXPECT_EQ(page.flat.count("class=\"dtASWRELSTD\""), 1);
        std::string why;
        // The first body's number and lines come before the marker block, and the second body's
        // come after it.
        EXPECT_TRUE(inOrder(page.flat,
                            {"id=\"tbHeader\"", "A-1", "Servizio di manutenzione", "class=\"dtASWRELSTD\"",
                             "NC-2", "Storno parziale", "SECONDA LINEA DEL SECONDO CORPO"},
                            &why))
            << why;
    }
    const Rendered standard = render("fpa12-marcata-due-corpi.xml", Stylesheets::Standard);
    // The Standard sheet repeats its section headings for each body but draws the rule only once.
    EXPECT_EQ(standard.flat.count("<th>Dati Documento</th>"), 2);
    EXPECT_EQ(standard.flat.count("<th>Prodotti e Servizi</th>"), 2);
    EXPECT_EQ(standard.flat.count("<hr>"), 1);
}

// A small 1.2 invoice holding one value of every coded element the sheets turn into text;
// each @NAME@ is replaced before parsing.
const char kCodedInvoice[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<p:FatturaElettronica xmlns:p="http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2" versione="FPR12">
  <FatturaElettronicaHeader>
    <DatiTrasmissione><CodiceDestinatario>ABC1234</CodiceDestinatario></DatiTrasmissione>
    <CedentePrestatore><DatiAnagrafici><Anagrafica><Denominazione>Ditta</Denominazione></Anagrafica>
      <RegimeFiscale>@RF@</RegimeFiscale></DatiAnagrafici></CedentePrestatore>
    <CessionarioCommittente><DatiAnagrafici><CodiceFiscale>RSSMRA80A01H501U</CodiceFiscale></DatiAnagrafici>
    </CessionarioCommittente>
  </FatturaElettronicaHeader>
  <FatturaElettronicaBody>
    <DatiGenerali><DatiGeneraliDocumento>
      <TipoDocumento>@TD@</TipoDocumento><Divisa>EUR</Divisa><Data>2021-02-03</Data><Numero>1</Numero>
      <DatiRitenuta><TipoRitenuta>@RT@</TipoRitenuta><ImportoRitenuta>2</ImportoRitenuta>
        <AliquotaRitenuta>20</AliquotaRitenuta><CausalePagamento>A</CausalePagamento></DatiRitenuta>
      <DatiCassaPrevidenziale><TipoCassa>@TC@</TipoCassa><AlCassa>4</AlCassa>
        <ImportoContributoCassa>4</ImportoContributoCassa><ImponibileCassa>100</ImponibileCassa>
        <AliquotaIVA>22.00</AliquotaIVA></DatiCassaPrevidenziale>
      <Art73>SI</Art73>
    </DatiGeneraliDocumento></DatiGenerali>
    <DatiBeniServizi>
      <DettaglioLinee><NumeroLinea>1</NumeroLinea><Descrizione>Riga</Descrizione>
        <PrezzoUnitario>10</PrezzoUnitario><PrezzoTotale>10</PrezzoTotale><AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>
      <DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>10</ImponibileImporto>
        <Imposta>2.20</Imposta><EsigibilitaIVA>@ESIG@</EsigibilitaIVA></DatiRiepilogo>
    </DatiBeniServizi>
    <DatiPagamento><CondizioniPagamento>TP02</CondizioniPagamento><DettaglioPagamento>
      <ModalitaPagamento>@MP@</ModalitaPagamento><ImportoPagamento>12.20</ImportoPagamento>
    </DettaglioPagamento></DatiPagamento>
  </FatturaElettronicaBody>
</p:FatturaElettronica>)";

// One code with the text the sheets show for it; a null standardText means the Standard sheet uses
// the same text.
struct CodeText {
    const char *code;
    const char *text;
    const char *standardText; // where the Standard sheet words it otherwise
};

// One code list: where its code goes in kCodedInvoice, a code that the other cases keep, and
// how a code and its text show on the page (%1 the code, %2 the text).
struct CodeList {
    // The placeholder in kCodedInvoice that receives this list's code.
    const char *placeholder;
    // The code put in this placeholder while another list is under test; its text shows on every
    // page but is not checked there.
    const char *neutralCode;
    // A pattern for QString::arg: %1 takes the code and %2 the text, and the trailing cell pins
    // the match to its place in the page.
    const char *shown;
    std::vector<CodeText> entries;
};

// For example TD04 under the Standard sheet must show "<td>TD04 Nota di credito</td><td>SI</td>",
// where "SI" comes from the template's Art73 element. The simplified types TD07 to TD09 are listed
// too, so both sheets must word them even inside an ordinary invoice.
const CodeList kCodeLists[] = {
    {"@TD@", "TD01", "<td>%1 %2</td><td>SI</td>",
     {{"TD01", "(fattura)", "Fattura"},
      {"TD02", "(acconto/anticipo su fattura)", "Acconto/Anticipo su fattura"},
      {"TD03", "(acconto/anticipo su parcella)", "Acconto/Anticipo su parcella"},
      {"TD04", "(nota di credito)", "Nota di credito"},
      {"TD05", "(nota di debito)", "Nota di debito"},
      {"TD06", "(parcella)", "Parcella"},
      {"TD20", "(autofattura)", "Autofattura"},
      {"TD07", "(fattura semplificata)", "Fattura semplificata"},
      {"TD08", "(nota di credito semplificata)", "Nota di credito semplificata"},
      {"TD09", "(nota di debito semplificata)", "Nota di debito semplificata"}}},
    {"@RF@", "RF01", "Regime fiscale: <span>%1 %2</span>",
     {{"RF01", "(ordinario)", nullptr},
      {"RF02", "(contribuenti minimi)", nullptr},
      {"RF03", "(nuove iniziative produttive)", nullptr},
      {"RF04", "(agricoltura e attività connesse e pesca)", nullptr},
      {"RF05", "(vendita sali e tabacchi)", nullptr},
      {"RF06", "(commercio fiammiferi)", nullptr},
      {"RF07", "(editoria)", nullptr},
      {"RF08", "(gestione servizi telefonia pubblica)", nullptr},
      {"RF09", "(rivendita documenti di trasporto pubblico e di sosta)", nullptr},
      {"RF10", "(intrattenimenti, giochi e altre attività di cui alla tariffa allegata al DPR 640/72)", nullptr},
      {"RF11", "(agenzie viaggi e turismo)", nullptr},
      {"RF12", "(agriturismo)", nullptr},
      {"RF13", "(vendite a domicilio)", nullptr},
      {"RF14", "(rivendita beni usati, oggetti d’arte, d’antiquariato o da collezione)", nullptr},
      {"RF15", "(agenzie di vendite all’asta di oggetti d’arte, antiquariato o da collezione)", nullptr},
      {"RF16", "(IVA per cassa P.A.)", nullptr},
      {"RF17", "(IVA per cassa - art. 32-bis, D.L. 83/2012)", nullptr},
      {"RF18", "(altro)", nullptr},
      {"RF19", "(Regime forfettario)", nullptr}}},
    {"@TC@", "TC01", "<td>%1 %2</td><td class=\"import\">100,00</td>",
     {{"TC01", "(Cassa Nazionale Previdenza e Assistenza Avvocati e Procuratori legali)", nullptr},
      {"TC02", "(Cassa Previdenza Dottori Commercialisti)", nullptr},
      {"TC03", "(Cassa Previdenza e Assistenza Geometri)", nullptr},
      {"TC04", "(Cassa Nazionale Previdenza e Assistenza Ingegneri e Architetti liberi profess.)", nullptr},
      {"TC05", "(Cassa Nazionale del Notariato)", nullptr},
      {"TC06", "(Cassa Nazionale Previdenza e Assistenza Ragionieri e Periti commerciali)", nullptr},
      {"TC07", "(Ente Nazionale Assistenza Agenti e Rappresentanti di Commercio-ENASARCO)", nullptr},
      {"TC08", "(Ente Nazionale Previdenza e Assistenza Consulenti del Lavoro-ENPACL)", nullptr},
      {"TC09", "(Ente Nazionale Previdenza e Assistenza Medici-ENPAM)", nullptr},
      {"TC10", "(Ente Nazionale Previdenza e Assistenza Farmacisti-ENPAF)", nullptr},
      {"TC11", "(Ente Nazionale Previdenza e Assistenza Veterinari-ENPAV)", nullptr},
      {"TC12", "(Ente Nazionale Previdenza e Assistenza Impiegati dell'Agricoltura-ENPAIA)", nullptr},
      {"TC13", "(Fondo Previdenza Impiegati Imprese di Spedizione e Agenzie Marittime)", nullptr},
      {"TC14", "(Istituto Nazionale Previdenza Giornalisti Italiani-INPGI)", nullptr},
      {"TC15", "(Opera Nazionale Assistenza Orfani Sanitari Italiani-ONAOSI)", nullptr},
      {"TC16", "(Cassa Autonoma Assistenza Integrativa Giornalisti Italiani-CASAGIT)", nullptr},
      {"TC17", "(Ente Previdenza Periti Industriali e Periti Industriali Laureati-EPPI)", nullptr},
      {"TC18", "(Ente Previdenza e Assistenza Pluricategoriale-EPAP)", nullptr},
      {"TC19", "(Ente Nazionale Previdenza e Assistenza Biologi-ENPAB)", nullptr},
      {"TC20", "(Ente Nazionale Previdenza e Assistenza Professione Infermieristica-ENPAPI)", nullptr},
      {"TC21", "(Ente Nazionale Previdenza e Assistenza Psicologi-ENPAP)", nullptr},
      {"TC22", "(INPS)", nullptr}}},
    {"@MP@", "MP01", "<td>%1 <span>%2</span></td>",
     {{"MP01", "Contanti", nullptr},
      {"MP02", "Assegno", nullptr},
      {"MP03", "Assegno circolare", nullptr},
      {"MP04", "Contanti presso Tesoreria", nullptr},
      {"MP05", "Bonifico", nullptr},
      {"MP06", "Vaglia cambiario", nullptr},
      {"MP07", "Bollettino bancario", nullptr},
      {"MP08", "Carta di pagamento", nullptr},
      {"MP09", "RID", nullptr},
      {"MP10", "RID utenze", nullptr},
      {"MP11", "RID veloce", nullptr},
      {"MP12", "RIBA", nullptr},
      {"MP13", "MAV", nullptr},
      {"MP14", "Quietanza erario", nullptr},
      {"MP15", "Giroconto su conti di contabilità speciale", nullptr},
      {"MP16", "Domiciliazione bancaria", nullptr},
      {"MP17", "Domiciliazione postale", nullptr},
      {"MP18", "Bollettino di c/c postale", nullptr},
      {"MP19", "SEPA Direct Debit", nullptr},
      {"MP20", "SEPA Direct Debit CORE", nullptr},
      {"MP21", "SEPA Direct Debit B2B", nullptr},
      {"MP22", "Trattenuta su somme già riscosse", nullptr}}},
    {"@RT@", "RT01", "<td>%1 %2</td><td class=\"import\">20,00</td>",
     {{"RT01", "(ritenuta persone fisiche)", nullptr}, {"RT02", "(ritenuta persone giuridiche)", nullptr}}},
    {"@ESIG@", "I", "<span>%1 %2</span>",
     {{"I", "(esigibilità immediata)", nullptr},
      {"D", "(esigibilità differita)", nullptr},
      {"S", "(scissione dei pagamenti)", nullptr}}},
};

// Every code of every list shows with its own text, word for word, in both sheets.
TEST(StylesheetsTest, EveryListedCodeShowsItsText)
{
    // One rendering per code per sheet: each list's entries are tried while every other list stays
    // at its neutral code.
    for (const CodeList &list : kCodeLists) {
        for (const CodeText &entry : list.entries) {
            QByteArray xml(kCodedInvoice);
            for (const CodeList &other : kCodeLists)
                xml.replace(other.placeholder, &other == &list ? entry.code : other.neutralCode);
            for (const char *sheet : kSheets) {
                SCOPED_TRACE(std::string(entry.code) + " / " + sheet);
                const Rendered page = renderBytes(xml, QString::fromUtf8(sheet));
                ASSERT_TRUE(page.ok) << qPrintable(page.error);
                // Chooses the Standard wording only when that sheet is running and the entry has a
                // wording of its own.
                const bool standard = std::string(sheet) == "Standard" && entry.standardText;
                // For RF02 this gives "Regime fiscale: <span>RF02 (contribuenti minimi)</span>".
                const QByteArray shown = QString::fromUtf8(list.shown)
                                             .arg(QString::fromUtf8(entry.code),
                                                  QString::fromUtf8(standard ? entry.standardText : entry.text))
                                             .toUtf8();
                EXPECT_TRUE(page.flat.contains(shown)) << "missing: " << shown.toStdString();
                // No code in the whole page may fall outside the lists, the neutral codes
                // included.
                EXPECT_FALSE(page.flat.contains("codice non previsto"));
            }
        }
    }
}

// The sheets never read the version attribute: a 1.2 invoice renders the same whatever it says.
TEST(StylesheetsTest, TheVersionAttributeChangesNothing)
{
    const QByteArray original = invoiceFixture("fpr12-completa.xml");
    ASSERT_FALSE(original.isEmpty());
    QByteArray relabelled = original;
    // Only the versione attribute changes, from FPR12 to FPA12.
    relabelled.replace("versione=\"FPR12\"", "versione=\"FPA12\"");
    // Confirms that the fixture held the attribute exactly as written; otherwise both renderings
    // would come from identical bytes and pass trivially.
    ASSERT_NE(relabelled, original);
    for (const char *sheet : kSheets) {
        SCOPED_TRACE(sheet);
        const Rendered a = renderBytes(original, QString::fromUtf8(sheet));
        const Rendered b = renderBytes(relabelled, QString::fromUtf8(sheet));
        ASSERT_TRUE(a.ok && b.ok);
        // The whole output is compared, head and styles included, not just the body.
        EXPECT_EQ(a.html, b.html);
    }
}

// With the Standard sheet only the listed differences separate the two pages: once those
// are undone, the visible text of both is the same.
TEST(StylesheetsTest, StandardDiffersOnlyWhereItSays)
{
    const Rendered asso = render("fpr12-completa.xml", Stylesheets::AssoSoftware);
    const Rendered standard = render("fpr12-completa.xml", Stylesheets::Standard);
    ASSERT_TRUE(asso.ok && standard.ok);
    // Takes the text from "<body>" up to but not including "</body>", leaving out the head, where
    // the styles differ.
    const auto body = [](const QByteArray &flat) {
        const qsizetype from = flat.indexOf("<body>");
        const qsizetype to = flat.indexOf("</body>");
        return flat.mid(from, to - from);
    };
    QByteArray fromStandard = body(standard.flat);
    // Each pair replaces the Standard wording with the other sheet's, in list order; a replacement
    // with empty text removes a heading the other sheet lacks. Every bold span becomes a plain
    // span.
    const std::pair<const char *, const char *> undo[] = {
        {"<label class=\"headerLabel\">Fornitore </label>",
         "<label class=\"headerLabel\">Cedente/prestatore (fornitore) </label>"},
        {"<label class=\"headerLabel\">Cliente </label>",
         "<label class=\"headerLabel\">Cessionario/committente (cliente) </label>"},
        {"<td class=\"tdHeadFornitore\">", "<td class=\"tdHead\">"},
        {"<span style=\"font-weight: bold;\">", "<span>"},
        {"<hr>", ""},
        {"<table class=\"tbTitolo\"><thead><tr><th>Dati Documento</th></tr></thead></table>", ""},
        {"<table class=\"tbTitolo\"><thead><tr><th>Prodotti e Servizi</th></tr></thead></table>", ""},
        {"<table class=\"tbTitolo\"><thead><tr><th>Modalità di pagamento e Scadenze</th></tr></thead></table>", ""},
        {"<th>Riepiloghi IVA e totali</th>", "<th>RIEPILOGHI IVA E TOTALI</th>"},
        {"<th class=\"data\">Data doc.</th>", "<th class=\"data\">Data documento</th>"},
        {"<td>TD01 Fattura</td>", "<td>TD01 (fattura)</td>"},
    };
    for (const auto &[from, to] : undo)
        fromStandard.replace(from, to);
    // The disclaimer and author paragraphs appear only in the Standard footer, so the page is cut
    // where the disclaimer starts. The check that it was found keeps the cut from happening at an
    // absent position.
    const qsizetype footer = fromStandard.indexOf("<p id=\"disclaimer\">");
    ASSERT_GT(footer, 0);
    fromStandard.truncate(footer);
    // After the listed differences are undone, every remaining byte of the two bodies must match.
    EXPECT_EQ(fromStandard, body(asso.flat));
}

// The tax authority's published examples render with both sheets: one document table per
// body, every code known to the lists, every amount a number.
TEST(StylesheetsTest, PublishedExamplesRender)
{
    const std::vector<PublishedExample> examples = publishedExamples();
    if (examples.empty())
        GTEST_SKIP() << "published examples not available";
    // Each example must hold at least one body, counted from its bytes, before its pages are
    // checked.
    for (const auto &[name, xml, bodies] : examples) {
        ASSERT_GT(bodies, 0);
        for (const char *sheet : kSheets) {
            SCOPED_TRACE(name.toStdString() + " / " + sheet);
            const Rendered page = renderBytes(xml, QString::fromUtf8(sheet));
            ASSERT_TRUE(page.ok) << qPrintable(page.error);
            // One header for the whole file, but a document table and a document total for each
            // body.
            EXPECT_EQ(page.flat.count("id=\"tbHeader\""), 1);
            EXPECT_EQ(page.flat.count("<th>Tipologia documento</th>"), bodies);
            EXPECT_EQ(page.flat.count("Totale documento</th>"), bodies);
            EXPECT_FALSE(page.flat.contains("codice non previsto"));
            // "NaN" would mean that an amount failed to format as a number.
            EXPECT_FALSE(page.flat.contains("NaN"));
            EXPECT_TRUE(page.flat.contains("Regime fiscale: <span>RF")) << "supplier box";
        }
    }
}

// ---------------------------------------------------------------------------------------
// The Ministeriale sheet: every field as a labelled item, one page for the header and one per
// body, values exactly as written.

const char kEmptyContainer[] = "<body><div id=\"fattura-container\"></div></body>";
// The text shown after a code that no list knows; the tests below count it to prove that only the
// expected code triggers it.
const char kWarning[] = "<span>(!!! codice non previsto !!!)</span>";

// One full three-body fixture, one without a header, and four roots that get only the empty frame.
// The absent fragments include "<b>", so markup in the invoice's text never becomes elements; lot
// numbers 0 and 4, so numbering runs from 1 to 3; and the attachment's data string, which is never
// shown.
const PageCase kMinisterialeCases[] = {
    {"Ministeriale_three_bodies", "fpa12-tre-corpi-completa.xml", "Ministeriale",
     {"<meta http-equiv=\"X-UA-Compatible\" content=\"IE=edge\">",
      "<body><div id=\"fattura-container\"><div id=\"fattura-elettronica\"><h1>FATTURA ELETTRONICA</h1>"
      "<div class=\"page\"><div class=\"versione\">Versione FPA12</div><div id=\"dati-trasmissione\">"
      "<h3>Dati relativi alla trasmissione</h3><ul><li>Identificativo del trasmittente: <span>IT01234567890</span></li>",
      // Codes with their texts; a date followed by its spelled-out form outside the bold value.
      "<li>Regime fiscale: <span>RF03</span> (nuove iniziative produttive) - Non più valido in quanto "
      "abrogato dalla legge di stabilità 2015</li>",
      "<li>Data iscrizione all'Albo: <span>1998-06-15</span> (15 Giugno 1998)</li>",
      "<li>Soggetto emittente: <span>TZ</span> (terzo)</li>",
      "<div class=\"footer\">Versione prodotta con foglio di stile SdI "
      "<a href=\"https://www.fatturapa.gov.it/\">www.fatturapa.gov.it</a></div></div>"
      "<h2>Numero documento nel lotto: 1</h2><div class=\"page\"><div class=\"versione\">Versione FPA12</div>",
      "<h2>Numero documento nel lotto: 2</h2>", "<h2>Numero documento nel lotto: 3</h2>",
      // Values exactly as written: no formatting, no rounding.
      "<li>Importo totale documento: <span>1234.50</span></li>",
      "<li>Arrotondamento su Importo totale documento: <span>-0.01</span></li>",
      "<li>Quantità: <span>2.00000000</span></li>", "<li>Valore numerico: <span>12.5</span></li>",
      "<li>Causale: <span>PRIMA CAUSALE</span></li><li>Causale: <span>SECONDA CAUSALE</span></li>",
      "<li>Causale di pagamento: <span>A</span> (decodifica come da modello 770S)</li>",
      "<li>Tipologia di non imponibilità del contributo: <span>N1</span> (escluse ex art. 15)</li>",
      "<h4>Sconto/maggiorazione</h4><div id=\"dati-sconto-maggiorazione\"><ul><li>Tipologia: <span>MG</span> (maggiorazione)</li>",
      // Several line numbers, comma-separated; a reference without any gets no such item.
      "<li>Numero linea di fattura a cui si riferisce: <span>1, 2, 3</span></li>",
      "<ul><li>Identificativo ordine di acquisto: <span>ORD-2</span></li></ul>",
      "<li>Numero linea di fattura a cui si riferisce: <span>1, 3</span></li>",
      "<li>Numero fase avanzamento: <span>1, 2</span></li>",
      "<li>Data DDT: <span>2019-03-01</span> (01 Marzo 2019)</li><li>Numero linea di fattura a cui si riferisce: <span>2, 3</span></li>",
      "<li>Data e ora ritiro merce: <span>2019-03-07T10:20:30</span> (07 Marzo 2019 10:20:30)</li>",
      "<li>Tipologia di resa: <span>EXW</span> (codifica secondo standard ICC)</li>",
      "<h5>Nr. linea: 1</h5><ul><li>Tipo cessione/prestazione: <span>AC</span> (spesa accessoria)</li>"
      "<li><h5>Codifica articolo</h5><ul><li>Tipo: <span>EAN</span></li><li>Valore: <span>8001234567890</span></li></ul>"
      "<ul><li>Tipo: <span>INTERNO</span></li><li>Valore: <span>ART-1</span></li></ul></li>",
      // Markup in the invoice's text arrives as text.
      "<li>Descrizione bene/servizio: <span>Penne &lt;b&gt;blu&lt;/b&gt; &amp; matite</span></li>",
      // A subdivided nature code is not in the line's list.
      "<li>Natura operazione: <span>N2.1</span> <span>(!!! codice non previsto !!!)</span></li>",
      "<li>Natura operazioni: <span>N4</span> (esenti)</li>",
      "<li>Esigibilità IVA: <span>D</span> (esigibilità differita)</li>",
      "<li>Condizioni di pagamento: <span>TP01</span> (pagamento a rate)</li></ul><h5>Dettaglio pagamento</h5>",
      "<li>Modalità: <span>MP05</span> (bonifico)</li>", "<li>Modalità: <span>MP12</span> (RIBA)</li>",
      "<li>Data documento: <span>2019-13-05</span> (05 Mese non riconosciuto 2019)</li>",
      // The look.
      "#fattura-container { width: 100%; position: relative; }",
      "font-family: sans-serif; margin-left: auto; margin-right: auto; min-width: 930px; max-width: 1280px; padding: 0;",
      "h1 { margin: 0; padding: 20px 0 0 0; font-size: 30px; }",
      "h5 { margin: 0; padding: 15px 0 0 0; font-size: 17px; font-style: italic; }",
      "ul { list-style-type: none; margin: 0 !important; padding: 15px 0 0 40px !important; }",
      "ul li span { font-weight: bold; }",
      "div.versione { font-size: 11px; float: right; color: #777777; }",
      "background-color: #FFFFFF !important; position: relative; margin: 20px 0 50px 0; padding: 60px; "
      "border: 1px solid #CCCCCC; box-shadow: 0 0 10px rgba(0, 0, 0, 0.3); "
      "background: url(logo_sdi_trasparente.jpg) 98% 50px no-repeat;",
      "div.footer { padding: 50px 0 0 0; margin: 0; font-size: 11px; text-align: center; color: #777777; }"},
     {"<b>", "Numero documento nel lotto: 4", "Numero documento nel lotto: 0", "UEsDBA==", "Mese non riconosciuto 1998"}},
    // Without its header only the heading and the body pages remain; one body has no lot number.
    {"Ministeriale_no_header", "fpa12-senza-intestazione.xml", "Ministeriale",
     {"<div id=\"fattura-elettronica\"><h1>FATTURA ELETTRONICA</h1><div class=\"page\">"
      "<div class=\"versione\">Versione FPR12</div><div id=\"dati-generali\">",
      "<li>Numero documento: <span>SOLO-CORPO</span></li></ul></div></div>"
      "<div class=\"footer\">Versione prodotta con foglio di stile SdI "},
     {"Numero documento nel lotto", "dati-trasmissione", "Dati del cedente", "dati-dettaglio-linee",
      "dati-pagamento-condizioni"}},
    // Only FatturaPA 1.2 gets content: the other roots keep the frame with an empty container.
    {"Ministeriale_version_1_0", "fattura-v10.xml", "Ministeriale",
     {kEmptyContainer, "<style type=\"text/css\">", "X-UA-Compatible"},
     {"FATTURA ELETTRONICA", "Fornitore Versione Uno Zero"}},
    {"Ministeriale_version_1_1", "fattura-v11.xml", "Ministeriale", {kEmptyContainer},
     {"FATTURA ELETTRONICA", "Fornitore Versione Uno Uno"}},
    {"Ministeriale_simplified", "semplificata-v10.xml", "Ministeriale", {kEmptyContainer},
     {"FATTURA ELETTRONICA", "Bar Semplice"}},
    {"Ministeriale_unknown_root", "radice-sconosciuta.xml", "Ministeriale", {kEmptyContainer},
     {"FATTURA ELETTRONICA", "NON-MOSTRATO"}},
};

// A second instantiation of the same parameterised test under its own prefix, so labels need only
// be unique within this table.
INSTANTIATE_TEST_SUITE_P(Ministeriale, StylesheetPageTest, ::testing::ValuesIn(kMinisterialeCases),
                         [](const ::testing::TestParamInfo<PageCase> &info) {
                             return std::string(info.param.label);
                         });

// The fixture fills every field, so every section and label shows, each in its place.
TEST(MinisterialeStylesheetTest, SectionsAndLabelsFollowTheirOrder)
{
    // The three-body fixture fills every field, so each label below must occur in the given place.
    const Rendered page = render("fpa12-tre-corpi-completa.xml", Stylesheets::Ministeriale);
    ASSERT_TRUE(page.ok) << qPrintable(page.error);
    // The five address items, used in the same order for the supplier's seat and for the
    // customer's seat.
    const std::vector<QByteArray> address = {"<li>Indirizzo: ", "<li>Numero civico: ", "<li>CAP: ",
                                             "<li>Comune: ", "<li>Provincia: "};
    // Built up in pieces, since the address block and the reference kinds repeat; the whole list
    // is then checked in one ordered search.
    std::vector<QByteArray> order = {
        "<h1>FATTURA ELETTRONICA</h1>", "<div class=\"page\">", "<div class=\"versione\">Versione FPA12</div>",
        "<div id=\"dati-trasmissione\">", "<h3>Dati relativi alla trasmissione</h3>",
        "<li>Identificativo del trasmittente: ", "<li>Progressivo di invio: ", "<li>Formato Trasmissione: ",
        "<li>Codice identificativo destinatario: ", "<li>Telefono del trasmittente: ",
        "<li>E-mail del trasmittente: ", "<li>Destinatario PEC: ",
        "<div id=\"cedente\">", "<h3>Dati del cedente / prestatore</h3>", "<h4>Dati anagrafici</h4>",
        "<li>Identificativo fiscale ai fini IVA: ", "<li>Codice fiscale: ", "<li>Denominazione: ", "<li>Nome: ",
        "<li>Cognome: ", "<li>Titolo: ", "<li>Codice EORI: ", "<li>Albo professionale di appartenenza: ",
        "<li>Provincia di competenza dell'Albo: ", "<li>Numero iscrizione all'Albo: ",
        "<li>Data iscrizione all'Albo: ", "<li>Regime fiscale: ", "<h4>Dati della sede</h4>"};
    order.insert(order.end(), address.begin(), address.end());
    order.insert(order.end(), {"<li>Nazione: ", "<h4>Dati della stabile organizzazione</h4>", "<li>Indirizzo: ",
                               "<li>Nazione: ", "<h4>Dati di iscrizione nel registro delle imprese</h4>",
                               "<li>Provincia Ufficio Registro Imprese: ", "<li>Numero di iscrizione: ",
                               "<li>Capitale sociale: ", "<li>Numero soci: ", "<li>Stato di liquidazione: ",
                               "<h4>Recapiti</h4>", "<li>Telefono: ", "<li>Fax: ", "<li>E-mail: ",
                               "<h4>Riferimento amministrativo</h4>", "<li>Riferimento: ",
                               "<div id=\"rappresentante-fiscale\">",
                               "<h3>Dati del rappresentante fiscale del cedente / prestatore</h3>",
                               "<h4>Dati anagrafici</h4>", "<li>Identificativo fiscale ai fini IVA: ",
                               "<li>Codice fiscale: ", "<li>Denominazione: ", "<li>Titolo onorifico: ",
                               "<li>Codice EORI: ", "<div id=\"cessionario\">",
                               "<h3>Dati del cessionario / committente</h3>", "<h4>Dati anagrafici</h4>",
                               "<li>Identificativo fiscale ai fini IVA: ", "<li>Codice Fiscale: ",
                               "<li>Denominazione: ", "<h4>Dati della sede</h4>"});
    order.insert(order.end(), address.begin(), address.end());
    order.insert(order.end(), {"<li>Nazione: ", "<h4>Stabile organizzazione del cessionario / committente</h4>",
                               "<li>Indirizzo: ", "<li>Nazione: ", "<div id=\"rappresentante-fiscale\">",
                               "<h4>Dati del rappresentante fiscale del cessionario / committente</h4>",
                               "<li>Identificativo fiscale ai fini IVA: <span>DE123456789</span>",
                               "<li>Denominazione: ", "<li>Nome: ", "<li>Cognome: ", "<div id=\"terzointermediario\">",
                               "<h3>Dati del terzo intermediario soggetto emittente</h3>", "<h4>Dati anagrafici</h4>",
                               "<li>Identificativo fiscale ai fini IVA: ", "<li>Codice Fiscale: ",
                               "<li>Denominazione: ", "<li>Nome: ", "<li>Cognome: ", "<li>Titolo onorifico: ",
                               "<li>Codice EORI: ", "<div id=\"soggetto-emittente\">",
                               "<h3>Soggetto emittente la fattura</h3>", "<li>Soggetto emittente: ",
                               "<div class=\"footer\">",
                               // The first body.
                               "<h2>Numero documento nel lotto: 1</h2>", "<div class=\"page\">",
                               "<div class=\"versione\">Versione FPA12</div>", "<div id=\"dati-generali\">",
                               "<div id=\"dati-generali-documento\">", "<h3>Dati generali del documento</h3>",
                               "<li>Tipologia documento: ", "<li>Valuta importi: ", "<li>Data documento: ",
                               "<li>Numero documento: ", "<li>Importo totale documento: ",
                               "<li>Arrotondamento su Importo totale documento: ", "<li>Causale: ", "<li>Causale: ",
                               "<li>Art. 73 DPR 633/72: ", "<div id=\"dati-ritenuta\">", "<h4>Ritenuta</h4>",
                               "<li>Tipologia ritenuta: ", "<li>Importo ritenuta: ", "<li>Aliquota ritenuta (%): ",
                               "<li>Causale di pagamento: ", "<div id=\"dati-bollo\">", "<h4>Bollo</h4>",
                               "<li>Bollo virtuale: ", "<li>Importo bollo: ", "<div id=\"dati-cassa-previdenziale\">",
                               "<h4>Cassa previdenziale</h4>", "<li>Tipologia cassa previdenziale: ",
                               "<li>Aliquota contributo cassa (%): ", "<li>Importo contributo cassa: ",
                               "<li>Imponibile previdenziale: ", "<li>Aliquota IVA applicata: ",
                               "<li>Contributo cassa soggetto a ritenuta: ",
                               "<li>Tipologia di non imponibilità del contributo: ",
                               "<li>Riferimento amministrativo / contabile: ", "<h4>Sconto/maggiorazione</h4>",
                               "<div id=\"dati-sconto-maggiorazione\">", "<li>Tipologia: ", "<li>Percentuale: ",
                               "<li>Importo: "});
    // One row per reference kind: its section id, its heading, and the labels for identifier, date
    // and line number, in that order.
    const char *const references[][5] = {
        {"dati-ordine-acquisto", "Dati dell'ordine di acquisto", "Identificativo ordine di acquisto:",
         "Data ordine di acquisto:", "Numero linea ordine di acquisto:"},
        {"dati-contratto", "Dati del contratto", "Identificativo contratto:", "Data contratto:",
         "Numero linea contratto:"},
        {"dati-convenzione", "Dati della convenzione", "Identificativo convenzione:", "Data convenzione:",
         "Numero linea convenzione:"},
        {"dati-ricezione", "Dati della ricezione", "Identificativo ricezione:", "Data ricezione:",
         "Numero linea ricezione:"},
        {"dati-fatture-collegate", "Dati della fattura collegata", "Identificativo fattura collegata:",
         "Data fattura collegata:", "Numero linea fattura collegata:"},
    };
    for (const auto &kind : references) {
        order.push_back(QByteArray("<div id=\"") + kind[0] + "\">");
        order.push_back(QByteArray("<h3>") + kind[1] + "</h3>");
        // These two kinds expect no line-number item, matching the rule that a reference without
        // line numbers gets none.
        if (std::string(kind[0]) != "dati-convenzione" && std::string(kind[0]) != "dati-fatture-collegate")
            order.push_back("<li>Numero linea di fattura a cui si riferisce: ");
        // Each label is followed by a space, so "Data contratto: " matches only the label item and
        // not some other text.
        for (int label = 2; label < 5; ++label)
            order.push_back(QByteArray("<li>") + kind[label] + " ");
        // Only orders and contracts expect the three project code items after their labels.
        if (std::string(kind[0]) == "dati-ordine-acquisto" || std::string(kind[0]) == "dati-contratto")
            order.insert(order.end(), {"<li>Codice commessa/convenzione: ", "<li>Codice Unitario Progetto (CUP): ",
                                       "<li>Codice Identificativo Gara (CIG): "});
    }
    // The remaining sections of the first body, then the other two bodies in turn. Labels such as
    // "<li>Tipo: " recur, and each occurrence must follow the one before it.
    order.insert(order.end(),
                 {"<div id=\"dati-sal\">", "<h3>Stato avanzamento lavori</h3>", "<li>Numero fase avanzamento: ",
                  "<div id=\"dati-ddt\">", "<h3>Dati del documento di trasporto</h3>", "<li>Numero DDT: ",
                  "<li>Data DDT: ", "<li>Numero linea di fattura a cui si riferisce: ", "<div id=\"dati-trasporto\">",
                  "<h3>Dati relativi al trasporto</h3>", "<h4>Dati del vettore</h4>",
                  "<li>Identificativo fiscale ai fini IVA: ", "<li>Codice Fiscale: ", "<li>Denominazione: ",
                  "<li>Nome: ", "<li>Cognome: ", "<li>Titolo onorifico: ", "<li>Codice EORI: ",
                  "<li>Numero licenza di guida: ", "<h4>Altri dati</h4>", "<li>Mezzo di trasporto: ",
                  "<li>Causale trasporto: ", "<li>Numero colli trasportati: ", "<li>Descrizione beni trasportati: ",
                  "<li>Unità di misura del peso merce: ", "<li>Peso lordo: ", "<li>Peso netto: ",
                  "<li>Data e ora ritiro merce: ", "<li>Data inizio trasporto: ", "<li>Tipologia di resa: ",
                  "<li>Indirizzo di resa: ", "<li>Numero civico indirizzo di resa: ", "<li>CAP indirizzo di resa: ",
                  "<li>Comune di resa: ", "<li>Provincia di resa: ", "<li>Nazione di resa: ",
                  "<div id=\"fattura-principale\">", "<h3>Dati relativi alla fattura principale</h3>",
                  "<li>Numero fattura principale: ", "<li>Data fattura principale: ",
                  "<div id=\"dati-dettaglio-linee\">", "<div id=\"righe\">",
                  "<h3>Dati relativi alle linee di dettaglio della fornitura</h3>", "<h5>Nr. linea: 1</h5>",
                  "<li>Tipo cessione/prestazione: ", "<h5>Codifica articolo</h5>", "<li>Tipo: ", "<li>Valore: ",
                  "<li>Descrizione bene/servizio: ", "<li>Quantità: ", "<li>Unità di misura: ",
                  "<li>Data inizio periodo di riferimento: ", "<li>Data fine periodo di riferimento: ",
                  "<li>Valore unitario: ", "<h5>Sconto/Maggiorazione</h5>", "<li>Tipo: ", "<li>Percentuale (%): ",
                  "<li>Importo: ", "<li>Valore totale: ", "<li>IVA (%): ", "<li>Soggetta a ritenuta: ",
                  "<li>Natura operazione: ", "<li>Riferimento amministrativo/contabile: ",
                  "<h5>Altri dati gestionali</h5>", "<li>Tipo dato: ", "<li>Valore testo: ", "<li>Valore numerico: ",
                  "<li>Valore data: ", "<h5>Nr. linea: 2</h5>", "<div id=\"riepilogo-aliquote-nature\">",
                  "<h3>Dati di riepilogo per aliquota IVA e natura</h3>", "<li>Aliquota IVA (%): ",
                  "<li>Natura operazioni: ", "<li>Spese accessorie: ", "<li>Arrotondamento: ",
                  "<li>Totale imponibile/importo: ", "<li>Totale imposta: ", "<li>Esigibilità IVA: ",
                  "<li>Riferimento normativo: ", "<div id=\"dati-veicoli\">", "<h3>Dati Veicoli ex art. 38 dl 331/1993</h3>",
                  "<li>Data prima immatricolazione / iscrizione PR: ", "<li>Totale percorso: ",
                  "<div id=\"dati-pagamento-condizioni\">", "<h3>Dati relativi al pagamento</h3>",
                  "<li>Condizioni di pagamento: ", "<h5>Dettaglio pagamento</h5>", "<li>Beneficiario del pagamento: ",
                  "<li>Modalità: ", "<li>Decorrenza termini di pagamento: ", "<li>Termini di pagamento (in giorni): ",
                  "<li>Data scadenza pagamento: ", "<li>Importo: ", "<li>Codice Ufficio Postale: ",
                  "<li>Cognome del quietanzante: ", "<li>Nome del quietanzante: ", "<li>CF del quietanzante: ",
                  "<li>Titolo del quietanzante: ", "<li>Istituto finanziario: ", "<li>Codice IBAN: ",
                  "<li>Codice ABI: ", "<li>Codice CAB: ", "<li>Codice BIC: ", "<li>Sconto per pagamento anticipato: ",
                  "<li>Data limite per il pagamento anticipato: ", "<li>Penale per ritardato pagamento: ",
                  "<li>Data di decorrenza della penale: ", "<li>Codice pagamento: ", "<li>Modalità: <span>MP12",
                  "<div id=\"allegati\">", "<h3>Dati relativi agli allegati</h3>", "<li>Nome dell'allegato: ",
                  "<li>Algoritmo di compressione: ", "<li>Formato: ", "<li>Descrizione: ", "<div class=\"footer\">",
                  // The other two bodies, each a page of its own.
                  "<h2>Numero documento nel lotto: 2</h2>", "<div class=\"page\">", "<span>NC-2</span>",
                  "<li>Esigibilità IVA: <span>S</span> (scissione dei pagamenti)</li>", "<div class=\"footer\">",
                  "<h2>Numero documento nel lotto: 3</h2>", "<div class=\"page\">", "<span>T-3</span>",
                  "TERZO CORPO", "<div class=\"footer\">", "</div></div></body>"});
    std::string why;
    EXPECT_TRUE(inOrder(page.flat, order, &why)) << why;
    // Four pages: one for the header and one for each of the three bodies, each closed by its own
    // footer.
    EXPECT_EQ(page.flat.count("<div class=\"page\">"), 4);
    EXPECT_EQ(page.flat.count("<div class=\"footer\">"), 4);
    // Three lot headings, since with more than one body each body is numbered.
    EXPECT_EQ(page.flat.count("<h2>"), 3);
    // The subdivided nature code on a line is the one value in the fixture that no list knows.
    EXPECT_EQ(page.flat.count(kWarning), 1) << "only the subdivided nature code";
}

// A small 1.2 invoice holding one value of every coded element the sheet turns into text and
// one date; each @NAME@ is replaced before parsing.
const char kMinisterialeCodedInvoice[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<p:FatturaElettronica xmlns:p="http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2" versione="FPR12">
  <FatturaElettronicaHeader>
    <CedentePrestatore>
      <DatiAnagrafici><Anagrafica><Denominazione>Ditta</Denominazione></Anagrafica><RegimeFiscale>@RF@</RegimeFiscale></DatiAnagrafici>
      <IscrizioneREA><Ufficio>BO</Ufficio><NumeroREA>1</NumeroREA><SocioUnico>@SU@</SocioUnico>
        <StatoLiquidazione>@LS@</StatoLiquidazione></IscrizioneREA>
    </CedentePrestatore>
    <SoggettoEmittente>@SE@</SoggettoEmittente>
  </FatturaElettronicaHeader>
  <FatturaElettronicaBody>
    <DatiGenerali><DatiGeneraliDocumento>
      <TipoDocumento>@TD@</TipoDocumento><Divisa>EUR</Divisa><Data>@DATA@</Data><Numero>1</Numero>
      <DatiRitenuta><TipoRitenuta>@RT@</TipoRitenuta><ImportoRitenuta>2</ImportoRitenuta></DatiRitenuta>
      <DatiCassaPrevidenziale><TipoCassa>@TC@</TipoCassa><Natura>@NC@</Natura></DatiCassaPrevidenziale>
      <ScontoMaggiorazione><Tipo>@SD@</Tipo><Importo>1</Importo></ScontoMaggiorazione>
    </DatiGeneraliDocumento></DatiGenerali>
    <DatiBeniServizi>
      <DettaglioLinee><NumeroLinea>1</NumeroLinea><TipoCessionePrestazione>@TCP@</TipoCessionePrestazione>
        <Descrizione>Riga</Descrizione><ScontoMaggiorazione><Tipo>@SL@</Tipo></ScontoMaggiorazione>
        <Natura>@NL@</Natura></DettaglioLinee>
      <DatiRiepilogo><Natura>@NR@</Natura><EsigibilitaIVA>@ESIG@</EsigibilitaIVA></DatiRiepilogo>
    </DatiBeniServizi>
    <DatiPagamento><CondizioniPagamento>@TP@</CondizioniPagamento>
      <DettaglioPagamento><ModalitaPagamento>@MP@</ModalitaPagamento></DettaglioPagamento></DatiPagamento>
  </FatturaElettronicaBody>
</p:FatturaElettronica>)";

// One code list of the sheet: where its code goes, a code the other cases keep, the item's
// label, whether an empty element gets the warning, its entries and codes it lacks.
struct MinisterialeCodeList {
    // The placeholder in kMinisterialeCodedInvoice that receives this list's codes.
    const char *placeholder;
    // The code that stays in this placeholder while other lists are tested.
    const char *neutralCode;
    // The item label, to which the tests add " <span>" before the value.
    const char *label;
    // Whether an empty element still shows the warning, or shows nothing after its empty span.
    bool emptyWarns;
    std::vector<std::pair<const char *, const char *>> entries;
    // Codes the list must not know, lower-case spellings among them, so matching is checked as
    // case-sensitive.
    std::vector<const char *> unknown;
};

// The nature codes: a fund, a detail line and a summary entry word the first four apart.
std::vector<std::pair<const char *, const char *>> natureTexts(const char *n1, const char *n2, const char *n3,
                                                               const char *n4)
{
    // The four caller texts differ in number and spacing between a fund, a line and a summary
    // entry; N5 to N7 read the same in all three.
    return {{"N1", n1},
            {"N2", n2},
            {"N3", n3},
            {"N4", n4},
            {"N5", "(regime del margine / IVA non esposta in fattura)"},
            {"N6", "(inversione contabile)"},
            {"N7", "(IVA assolta in altro Stato UE)"}};
}

// The subdivided nature codes such as N2.1 are unknown to all three nature lists, and TD07 to TD09
// are unknown to this sheet's document types although the chooser sheets know them.
const MinisterialeCodeList kMinisterialeCodeLists[] = {
    {"@RF@", "RF01", "Regime fiscale:", false,
     {{"RF01", "(ordinario)"},
      {"RF02", "(contribuenti minimi)"},
      {"RF03", "(nuove iniziative produttive) - Non più valido in quanto abrogato dalla legge di stabilità 2015"},
      {"RF04", "(agricoltura e attività connesse e pesca)"},
      {"RF05", "(vendita sali e tabacchi)"},
      {"RF06", "(commercio fiammiferi)"},
      {"RF07", "(editoria)"},
      {"RF08", "(gestione servizi telefonia pubblica)"},
      {"RF09", "(rivendita documenti di trasporto pubblico e di sosta)"},
      {"RF10", "(intrattenimenti, giochi e altre attività di cui alla tariffa allegata al DPR 640/72)"},
      {"RF11", "(agenzie viaggi e turismo)"},
      {"RF12", "(agriturismo)"},
      {"RF13", "(vendite a domicilio)"},
      {"RF14", "(rivendita beni usati, oggetti d’arte, d’antiquariato o da collezione)"},
      {"RF15", "(agenzie di vendite all’asta di oggetti d’arte, antiquariato o da collezione)"},
      {"RF16", "(IVA per cassa P.A.)"},
      {"RF17", "(IVA per cassa - art. 32-bis, D.L. 83/2012)"},
      {"RF18", "(altro)"},
      {"RF19", "(Regime forfettario)"}},
     {"RF20", "rf01"}},
    {"@SU@", "SU", "Numero soci:", false, {{"SU", "(socio unico)"}, {"SM", "(più soci)"}}, {"SX"}},
    {"@LS@", "LS", "Stato di liquidazione:", false, {{"LS", "(in liquidazione)"}, {"LN", "(non in liquidazione)"}},
     {"LX"}},
    {"@SE@", "CC", "Soggetto emittente:", false, {{"CC", "(cessionario/committente)"}, {"TZ", "(terzo)"}}, {"XX"}},
    {"@TD@", "TD01", "Tipologia documento:", false,
     {{"TD01", "(fattura)"},
      {"TD02", "(acconto/anticipo su fattura)"},
      {"TD03", "(acconto/anticipo su parcella)"},
      {"TD04", "(nota di credito)"},
      {"TD05", "(nota di debito)"},
      {"TD06", "(parcella)"},
      {"TD20", "(autofattura)"}},
     {"TD07", "TD08", "TD09", "TD99"}},
    {"@RT@", "RT01", "Tipologia ritenuta:", false,
     {{"RT01", "(ritenuta persone fisiche)"}, {"RT02", "(ritenuta persone giuridiche)"}}, {"RT03"}},
    {"@TC@", "TC01", "Tipologia cassa previdenziale:", false,
     {{"TC01", "(Cassa Nazionale Previdenza e Assistenza Avvocati e Procuratori legali)"},
      {"TC02", "(Cassa Previdenza Dottori Commercialisti)"},
      {"TC03", "(Cassa Previdenza e Assistenza Geometri)"},
      {"TC04", "(Cassa Nazionale Previdenza e Assistenza Ingegneri e Architetti liberi profess.)"},
      {"TC05", "(Cassa Nazionale del Notariato)"},
      {"TC06", "(Cassa Nazionale Previdenza e Assistenza Ragionieri e Periti commerciali)"},
      {"TC07", "(Ente Nazionale Assistenza Agenti e Rappresentanti di Commercio-ENASARCO)"},
      {"TC08", "(Ente Nazionale Previdenza e Assistenza Consulenti del Lavoro-ENPACL)"},
      {"TC09", "(Ente Nazionale Previdenza e Assistenza Medici-ENPAM)"},
      {"TC10", "(Ente Nazionale Previdenza e Assistenza Farmacisti-ENPAF)"},
      {"TC11", "(Ente Nazionale Previdenza e Assistenza Veterinari-ENPAV)"},
      {"TC12", "(Ente Nazionale Previdenza e Assistenza Impiegati dell'Agricoltura-ENPAIA)"},
      {"TC13", "(Fondo Previdenza Impiegati Imprese di Spedizione e Agenzie Marittime)"},
      {"TC14", "(Istituto Nazionale Previdenza Giornalisti Italiani-INPGI)"},
      {"TC15", "(Opera Nazionale Assistenza Orfani Sanitari Italiani-ONAOSI)"},
      {"TC16", "(Cassa Autonoma Assistenza Integrativa Giornalisti Italiani-CASAGIT)"},
      {"TC17", "(Ente Previdenza Periti Industriali e Periti Industriali Laureati-EPPI)"},
      {"TC18", "(Ente Previdenza e Assistenza Pluricategoriale-EPAP)"},
      {"TC19", "(Ente Nazionale Previdenza e Assistenza Biologi-ENPAB)"},
      {"TC20", "(Ente Nazionale Previdenza e Assistenza Professione Infermieristica-ENPAPI)"},
      {"TC21", "(Ente Nazionale Previdenza e Assistenza Psicologi-ENPAP)"},
      {"TC22", "(INPS)"}},
     {"TC23"}},
    {"@NC@", "N1", "Tipologia di non imponibilità del contributo:", false,
     natureTexts("(escluse ex art. 15)", "(non soggette)", "(non imponibili)", "(esenti)"),
     {"N2.1", "N8"}},
    {"@NL@", "N1", "Natura operazione:", true,
     natureTexts("(esclusa ex art.15)", "(non soggetta)", "(non imponibile)", "(esente)"),
     {"N2.1", "N6.3"}},
    {"@NR@", "N1", "Natura operazioni:", true,
     natureTexts("(escluse ex art.15)", "(non soggette)", "(non imponibili)", "(esenti)"),
     {"N2.1", "N3.5"}},
    {"@SD@", "SC", "Tipologia:", true, {{"SC", "(sconto)"}, {"MG", "(maggiorazione)"}}, {"XX"}},
    {"@SL@", "SC", "Tipo:", true, {{"SC", "(sconto)"}, {"MG", "(maggiorazione)"}}, {"sc"}},
    {"@TCP@", "SC", "Tipo cessione/prestazione:", true,
     {{"SC", "(sconto)"}, {"PR", "(premio)"}, {"AB", "(abbuono)"}, {"AC", "(spesa accessoria)"}}, {"XX"}},
    {"@ESIG@", "I", "Esigibilità IVA:", true,
     {{"I", "(esigibilità immediata)"}, {"D", "(esigibilità differita)"}, {"S", "(scissione dei pagamenti)"}},
     {"X"}},
    {"@TP@", "TP01", "Condizioni di pagamento:", false,
     {{"TP01", "(pagamento a rate)"}, {"TP02", "(pagamento completo)"}, {"TP03", "(anticipo)"}}, {"TP04"}},
    {"@MP@", "MP01", "Modalità:", false,
     {{"MP01", "(contanti)"},
      {"MP02", "(assegno)"},
      {"MP03", "(assegno circolare)"},
      {"MP04", "(contanti presso Tesoreria)"},
      {"MP05", "(bonifico)"},
      {"MP06", "(vaglia cambiario)"},
      {"MP07", "(bollettino bancario)"},
      {"MP08", "(carta di pagamento)"},
      {"MP09", "(RID)"},
      {"MP10", "(RID utenze)"},
      {"MP11", "(RID veloce)"},
      {"MP12", "(RIBA)"},
      {"MP13", "(MAV)"},
      {"MP14", "(quietanza erario)"},
      {"MP15", "(giroconto su conti di contabilità speciale)"},
      {"MP16", "(domiciliazione bancaria)"},
      {"MP17", "(domiciliazione postale)"},
      {"MP18", "(bollettino di c/c postale)"},
      {"MP19", "(SEPA Direct Debit)"},
      {"MP20", "(SEPA Direct Debit CORE)"},
      {"MP21", "(SEPA Direct Debit B2B)"},
      {"MP22", "(Trattenuta su somme già riscosse)"}},
     {"MP23"}},
};

// The coded invoice with `value` in `placeholder` and every other place at its neutral value.
QByteArray ministerialeCodedInvoice(const char *placeholder, const char *value)
{
    // Strings are compared by content, so exactly one placeholder receives value and every other
    // list gets its neutral code.
    QByteArray xml(kMinisterialeCodedInvoice);
    for (const MinisterialeCodeList &list : kMinisterialeCodeLists)
        xml.replace(list.placeholder, std::string(list.placeholder) == placeholder ? value : list.neutralCode);
    // The date receives value only when "@DATA@" is the placeholder under test, and a fixed valid
    // date otherwise, so the date check never triggers the unrecognised-month text.
    xml.replace("@DATA@", std::string(placeholder) == "@DATA@" ? value : "2021-02-03");
    return xml;
}

// Every code shows its own text word for word; a code the list lacks shows the warning; an empty
// element shows the warning or nothing, as its list has it.
TEST(MinisterialeStylesheetTest, EveryCodeListShowsItsTexts)
{
    for (const MinisterialeCodeList &list : kMinisterialeCodeLists) {
        // Every case's expected item starts with the label item and the opening span; each case
        // adds its value and what must follow the span.
        const QByteArray item = QByteArray("<li>") + list.label + " <span>";
        std::vector<std::pair<QByteArray, QByteArray>> cases; // value, what follows its span
        for (const auto &[code, text] : list.entries)
            cases.emplace_back(code, QByteArray(" ") + text);
        for (const char *code : list.unknown)
            cases.emplace_back(code, QByteArray(" ") + kWarning);
        // The empty value runs last; its expectation is the warning or nothing, as emptyWarns
        // gives for this list.
        cases.emplace_back(QByteArray(), list.emptyWarns ? QByteArray(" ") + kWarning : QByteArray());
        for (const auto &[value, shown] : cases) {
            SCOPED_TRACE(std::string(list.placeholder) + " = '" + value.toStdString() + "'");
            const Rendered page = renderBytes(ministerialeCodedInvoice(list.placeholder, value.constData()),
                                              Stylesheets::Ministeriale);
            ASSERT_TRUE(page.ok) << qPrintable(page.error);
            // For SM in the shareholders list this is "<li>Numero soci: <span>SM</span> (più
            // soci)</li>".
            const QByteArray expected = item + value + "</span>" + shown + "</li>";
            EXPECT_TRUE(page.flat.contains(expected)) << "missing: " << expected.toStdString();
            // Exactly one warning when the case expects it and none otherwise, so no neutral code
            // elsewhere may trigger one.
            EXPECT_EQ(page.flat.count(kWarning), shown.contains(kWarning) ? 1 : 0);
        }
    }
}

// The spelled-out date: day, month name, year, and the time when the text goes on past the date.
TEST(MinisterialeStylesheetTest, DatesAreSpelledOut)
{
    const std::pair<const char *, const char *> dates[] = {
        {"2019-01-31", " (31 Gennaio 2019)"},
        {"2019-02-01", " (01 Febbraio 2019)"},
        {"2019-03-07", " (07 Marzo 2019)"},
        {"2019-04-01", " (01 Aprile 2019)"},
        {"2019-05-01", " (01 Maggio 2019)"},
        {"2019-06-01", " (01 Giugno 2019)"},
        {"2019-07-01", " (01 Luglio 2019)"},
        {"2019-08-01", " (01 Agosto 2019)"},
        {"2019-09-01", " (01 Settembre 2019)"},
        {"2019-10-01", " (01 Ottobre 2019)"},
        {"2019-11-01", " (01 Novembre 2019)"},
        {"2019-12-25", " (25 Dicembre 2019)"},
        {"2019-03-07T10:20:30", " (07 Marzo 2019 10:20:30)"},
        {"2019-03-07T10:20:30.000+01:00", " (07 Marzo 2019 10:20:30)"},
        {"2019-13-05", " (05 Mese non riconosciuto 2019)"},
        {"2019-00-05", " (05 Mese non riconosciuto 2019)"},
        // A month cut short to one digit still has its name.
        {"2019-3", " ( Marzo 2019)"},
        {"", " ( Mese non riconosciuto )"},
    };
    // The date goes into the template's document date; the expected item echoes it in the span and
    // then adds the spelled form.
    for (const auto &[date, spelled] : dates) {
        SCOPED_TRACE(date);
        const Rendered page = renderBytes(ministerialeCodedInvoice("@DATA@", date), Stylesheets::Ministeriale);
        ASSERT_TRUE(page.ok) << qPrintable(page.error);
        // Month 13 and month 00 both name no month, a one-digit month keeps its name while the day
        // is left empty, and a time part is shown after the year without fractions or offset.
        const QByteArray expected = QByteArray("<li>Data documento: <span>") + date + "</span>" + spelled + "</li>";
        EXPECT_TRUE(page.flat.contains(expected)) << "missing: " << expected.toStdString();
    }
}

// The published 1.2 examples: a header page and one page per body, lot numbers only for several
// bodies, every code known to the lists, every date a real one.
TEST(MinisterialeStylesheetTest, PublishedExamplesRender)
{
    const std::vector<PublishedExample> examples = publishedExamples();
    if (examples.empty())
        GTEST_SKIP() << "published examples not available";
    // Each published example is rendered once with the Ministeriale sheet.
    for (const auto &[name, xml, bodies] : examples) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_GT(bodies, 0);
        const Rendered page = renderBytes(xml, Stylesheets::Ministeriale);
        ASSERT_TRUE(page.ok) << qPrintable(page.error);
        // One page and one footer for the header plus one for each body.
        EXPECT_EQ(page.flat.count("<div class=\"page\">"), bodies + 1);
        EXPECT_EQ(page.flat.count("<div class=\"footer\">"), bodies + 1);
        // Lot headings appear only when a file holds more than one body; a single-body file has
        // none.
        EXPECT_EQ(page.flat.count("<h2>Numero documento nel lotto: "), bodies > 1 ? bodies : 0);
        EXPECT_EQ(page.flat.count("<div id=\"dati-generali-documento\">"), bodies);
        EXPECT_TRUE(page.flat.contains("<h3>Dati del cedente / prestatore</h3>"));
        EXPECT_TRUE(page.flat.contains("<li>Regime fiscale: <span>RF"));
        EXPECT_FALSE(page.flat.contains("codice non previsto"));
        // No published date may fail to name its month, and no published code may fall outside the
        // lists.
        EXPECT_FALSE(page.flat.contains("Mese non riconosciuto"));
    }
}

} // namespace
