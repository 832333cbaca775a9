/*
 * Assembles a FatturaPA invoice as one string of fixed XML text, with the parties, number, date
 * and counts of an Invoice put in their places, then encodes it as UTF-8 to match its declaration.
 * xml writes the header with both parties through anagrafica, then one body per count through
 * body. Optional elements go through element, which omits them when empty.
 */
#include "tests/support/InvoiceBuilder.h"

namespace InvoiceBuilder {

namespace {

QString element(const QString &name, const QString &value)
{
    // An empty value drops the whole element; this is how an Invoice leaves out Numero, Data or a
    // party's names.
    if (value.isEmpty())
        return QString();
    // The value is escaped, so "A&B" becomes "A&amp;B". The multi-argument arg fills %1 and %2 in
    // a single pass, so a "%1" inside the value is not replaced again.
    return QStringLiteral("<%1>%2</%1>").arg(name, value.toHtmlEscaped());
}

QString anagrafica(const Party &party)
{
    // Anagrafica is always written, even when all three names are empty.
    return QStringLiteral("<Anagrafica>") + element(QStringLiteral("Denominazione"), party.denominazione)
        + element(QStringLiteral("Nome"), party.nome) + element(QStringLiteral("Cognome"), party.cognome)
        + QStringLiteral("</Anagrafica>");
}

QString body(const Invoice &invoice, const QString &numero)
{
    QString text = QStringLiteral("<FatturaElettronicaBody><DatiGenerali><DatiGeneraliDocumento>"
                                  "<TipoDocumento>TD01</TipoDocumento><Divisa>EUR</Divisa>")
        + element(QStringLiteral("Data"), invoice.data) + element(QStringLiteral("Numero"), numero)
        + QStringLiteral("</DatiGeneraliDocumento></DatiGenerali><DatiBeniServizi>");
    // One DettaglioLinee per line, numbered from 1; a count of zero or less writes none. The same
    // number fills both %1 places of each line.
    for (int line = 1; line <= invoice.lines; ++line)
        text += QStringLiteral("<DettaglioLinee><NumeroLinea>%1</NumeroLinea><Descrizione>Articolo di cancelleria "
                               "numero %1, confezione da dieci pezzi</Descrizione><Quantita>10.00</Quantita>"
                               "<PrezzoUnitario>1.50</PrezzoUnitario><PrezzoTotale>15.00</PrezzoTotale>"
                               "<AliquotaIVA>22.00</AliquotaIVA></DettaglioLinee>")
                    .arg(line);
    // The summary figures are those of a single line: 10 at 1.50 is 15.00, and 22% of that is
    // 3.30. They stay the same whatever the number of lines.
    text += QStringLiteral("<DatiRiepilogo><AliquotaIVA>22.00</AliquotaIVA><ImponibileImporto>15.00</ImponibileImporto>"
                           "<Imposta>3.30</Imposta></DatiRiepilogo></DatiBeniServizi></FatturaElettronicaBody>");
    return text;
}

} // namespace

Party company(const QString &denominazione)
{
    return {denominazione, QString(), QString()};
}

Party person(const QString &nome, const QString &cognome)
{
    return {QString(), nome, cognome};
}

QByteArray xml(const Invoice &invoice)
{
    QString text = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<p:FatturaElettronica versione=\"FPR12\" xmlns:p=\"http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2\">"
        "<FatturaElettronicaHeader><DatiTrasmissione><IdTrasmittente><IdPaese>IT</IdPaese><IdCodice>09876543210</IdCodice>"
        "</IdTrasmittente><ProgressivoInvio>00042</ProgressivoInvio><FormatoTrasmissione>FPR12</FormatoTrasmissione>"
        "<CodiceDestinatario>0000000</CodiceDestinatario></DatiTrasmissione>"
        "<CedentePrestatore><DatiAnagrafici><IdFiscaleIVA><IdPaese>IT</IdPaese><IdCodice>09876543210</IdCodice>"
        "</IdFiscaleIVA>");
    text += anagrafica(invoice.fornitore);
    text += QStringLiteral("<RegimeFiscale>RF01</RegimeFiscale></DatiAnagrafici><Sede><Indirizzo>Via Roma 1</Indirizzo>"
                           "<CAP>40100</CAP><Comune>Bologna</Comune><Nazione>IT</Nazione></Sede></CedentePrestatore>"
                           "<CessionarioCommittente><DatiAnagrafici><CodiceFiscale>BNCMRA80A01A944X</CodiceFiscale>");
    text += anagrafica(invoice.cliente);
    text += QStringLiteral("</DatiAnagrafici><Sede><Indirizzo>Via Verdi 2</Indirizzo><CAP>40121</CAP><Comune>Bologna</Comune>"
                           "<Nazione>IT</Nazione></Sede></CessionarioCommittente></FatturaElettronicaHeader>");
    // The first body takes numero and later ones add a suffix: numero "7" with three bodies gives
    // "7", "7-b2" and "7-b3". An empty numero still yields "-b2" for the second body, so only the
    // first loses its Numero element; zero bodies write none.
    for (int b = 0; b < invoice.bodies; ++b)
        text += body(invoice, b == 0 ? invoice.numero : invoice.numero + QStringLiteral("-b%1").arg(b + 1));
    text += QStringLiteral("</p:FatturaElettronica>\n");
    return text.toUtf8();
}

} // namespace InvoiceBuilder
