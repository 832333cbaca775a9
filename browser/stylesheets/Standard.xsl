<?xml version="1.0"?>
<!--
  The program's own presentation of a FatturaPA invoice (versions 1.0, 1.1, 1.2 and the
  simplified 1.0): the compact printed form with our headings, title bars, grey look and footer.
  The form itself is the AssoSoftware sheet's; this sheet only replaces the named pieces in
  which the two differ, so a change to the form is made there once and shows in both.
-->
<xsl:stylesheet version="1.1" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:import href="AssoSoftware.xsl"/>

  <xsl:variable name="etichettaCedente">Fornitore </xsl:variable>
  <xsl:variable name="etichettaCessionario">Cliente </xsl:variable>
  <xsl:variable name="intestazioneDataDocumento">Data doc.</xsl:variable>
  <xsl:variable name="titoloRiepiloghi">Riepiloghi IVA e totali</xsl:variable>

  <xsl:attribute-set name="nominativo">
    <xsl:attribute name="style">font-weight: bold;</xsl:attribute>
  </xsl:attribute-set>

  <xsl:attribute-set name="rigaNominativoSemplificato">
    <xsl:attribute name="class">headContent_anagrafica</xsl:attribute>
  </xsl:attribute-set>

  <xsl:attribute-set name="riquadroCessionario">
    <xsl:attribute name="class">tdHeadFornitore</xsl:attribute>
  </xsl:attribute-set>

  <xsl:template name="DescrizioneTipoDocumento">
    <xsl:choose>
      <xsl:when test=". = ''"/>
      <xsl:when test=". = 'TD01'"> Fattura</xsl:when>
      <xsl:when test=". = 'TD02'"> Acconto/Anticipo su fattura</xsl:when>
      <xsl:when test=". = 'TD03'"> Acconto/Anticipo su parcella</xsl:when>
      <xsl:when test=". = 'TD04'"> Nota di credito</xsl:when>
      <xsl:when test=". = 'TD05'"> Nota di debito</xsl:when>
      <xsl:when test=". = 'TD06'"> Parcella</xsl:when>
      <xsl:when test=". = 'TD20'"> Autofattura</xsl:when>
      <xsl:when test=". = 'TD07'"> Fattura semplificata</xsl:when>
      <xsl:when test=". = 'TD08'"> Nota di credito semplificata</xsl:when>
      <xsl:when test=". = 'TD09'"> Nota di debito semplificata</xsl:when>
      <xsl:otherwise>
        <xsl:text> </xsl:text>
        <span>(!!! codice non previsto !!!)</span>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="SeparatoreIntestazione">
    <hr/>
  </xsl:template>

  <xsl:template name="TitoloDatiDocumento">
    <xsl:call-template name="TabellaTitolo">
      <xsl:with-param name="titolo">Dati Documento</xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="TitoloProdotti">
    <xsl:call-template name="TabellaTitolo">
      <xsl:with-param name="titolo">Prodotti e Servizi</xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="TitoloPagamenti">
    <xsl:call-template name="TabellaTitolo">
      <xsl:with-param name="titolo">Modalità di pagamento e Scadenze</xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <!-- The mark's box stays, empty. -->
  <xsl:template name="MarchioConformita"/>

  <!-- The "è" of the disclaimer is an "e" followed by a combining grave accent, as the page has
       always carried it. -->
  <xsl:template name="PiePagina">
    <p id="disclaimer">Copia analogica della fattura elettronica inviata a SdI | Il documento xml originale è disponibile online sul portale "Fatture e Corrispettivi dell'Agenzia delle Entrate"</p>
    <p id="autore">Fattura generata tramite il programma "La Carteggiaria" di Tolvanio Brevolo</p>
  </xsl:template>

  <xsl:variable name="famigliaCaratteri">Arial, Verdana, Geneva, Tahoma, sans-serif</xsl:variable>

  <xsl:template name="StileRiquadri">
    <xsl:text>.tbHeader { width: 800px; border: none; }
          .tdHead { width: 50%; height: 91px; background-color: white; border: none; }
          .tdHeadFornitore {
            width: 50%;
            height: 91px;
            background-color: #999999;
            border-radius: 10px;
            -webkit-print-color-adjust: exact;
          }</xsl:text>
  </xsl:template>

  <xsl:template name="StileEtichette">
    <xsl:text>.headerLabel {
            font-weight: bold;
            color: #282828;
            font-variant: small-caps;
            font-family: Arial, Verdana;
            font-size: 18px;
          }</xsl:text>
  </xsl:template>

  <xsl:template name="StileAnagrafica">
    <xsl:text>
          .headContent_anagrafica { margin-left: 10px; margin-bottom: 0px; font-weight: bold; }</xsl:text>
  </xsl:template>

  <xsl:template name="StileTitoli">
    <xsl:text>.tbTitolo th {
            padding-left: 5px;
            padding-right: 5px;
            border: none;
            background-color: #666666;
            color: #FFFFFF;
            font-size: 16px;
            font-variant: small-caps;
            border-radius: 25px 25px 0px 0px;
            -webkit-print-color-adjust: exact;
          }</xsl:text>
  </xsl:template>

  <xsl:template name="StileFoglio">
    <xsl:text>.tbFoglio th {
            padding: 4px;
            border: none;
            background-color: #999999;
            text-transform: uppercase;
            font-size: 11px;
            -webkit-print-color-adjust: exact;
          }
          .tbFoglio tbody { border: none; }
          .tbFoglio td {
            padding: 4px;
            border-left: none;
            border-right: none;
            border-bottom: 2px dotted #666666;
            font-size: 12px;
            -webkit-print-color-adjust: exact;
          }</xsl:text>
  </xsl:template>

  <xsl:template name="StileNote">
    <xsl:text>.tx-xsmall {
            font-size: 11px;
            font-variant: small-caps;
            font-weight: bold;
            margin-left: 20px;
            margin-top: 6px;
            margin-bottom: 4px;
          }</xsl:text>
  </xsl:template>

  <xsl:template name="StileAggiunto">
    <xsl:text>
          hr { border-top: 2px solid #666666; }
          #autore, #disclaimer {
            font-size: 10px;
            font-variant: small-caps;
            font-family: Arial, Verdana;
            text-align: center;
          }
          #disclaimer { margin-top: 30px; margin-bottom: 2px; }
          #autore { margin-top: 0px; }</xsl:text>
  </xsl:template>

</xsl:stylesheet>
