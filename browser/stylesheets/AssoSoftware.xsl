<?xml version="1.0"?>
<!--
  Compact printed form of a FatturaPA invoice (versions 1.0, 1.1, 1.2 and the simplified 1.0):
  two party boxes, then one set of tables per body.
  Invoice text is always written with xsl:value-of, so the page never carries markup or
  script coming from the invoice, and the page refers to no file, picture or script.
-->
<xsl:stylesheet version="1.1"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:a="http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2"
    xmlns:b="http://www.fatturapa.gov.it/sdi/fatturapa/v1.1"
    xmlns:c="http://www.fatturapa.gov.it/sdi/fatturapa/v1.0"
    xmlns:d="http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.0"
    exclude-result-prefixes="a b c d">

  <xsl:output method="html"/>

  <xsl:decimal-format name="euro" decimal-separator="," grouping-separator="."/>

  <!-- What the Standard sheet, which imports this one, says and shows in its own way: the
       headings, a few class names, bold names, section titles, the footer and the look. Each
       spot where the two differ is one of the named pieces below, and only those. -->

  <xsl:variable name="etichettaCedente">Cedente/prestatore (fornitore) </xsl:variable>
  <xsl:variable name="etichettaCessionario">Cessionario/committente (cliente) </xsl:variable>
  <xsl:variable name="intestazioneDataDocumento">Data documento</xsl:variable>
  <xsl:variable name="titoloRiepiloghi">RIEPILOGHI IVA E TOTALI</xsl:variable>

  <!-- Names (denomination, surname, first name) of the parties in the ordinary form. -->
  <xsl:attribute-set name="nominativo"/>

  <!-- Name lines of a supplier written without DatiAnagrafici (simplified invoice). -->
  <xsl:attribute-set name="rigaNominativoSemplificato">
    <xsl:attribute name="class">headContent</xsl:attribute>
  </xsl:attribute-set>

  <!-- The customer's box beside the supplier's. -->
  <xsl:attribute-set name="riquadroCessionario">
    <xsl:attribute name="class">tdHead</xsl:attribute>
  </xsl:attribute-set>

  <!-- The words after a document type code, which is the context node. -->
  <xsl:template name="DescrizioneTipoDocumento">
    <xsl:choose>
      <xsl:when test=". = ''"/>
      <xsl:when test=". = 'TD01'"> (fattura)</xsl:when>
      <xsl:when test=". = 'TD02'"> (acconto/anticipo su fattura)</xsl:when>
      <xsl:when test=". = 'TD03'"> (acconto/anticipo su parcella)</xsl:when>
      <xsl:when test=". = 'TD04'"> (nota di credito)</xsl:when>
      <xsl:when test=". = 'TD05'"> (nota di debito)</xsl:when>
      <xsl:when test=". = 'TD06'"> (parcella)</xsl:when>
      <xsl:when test=". = 'TD20'"> (autofattura)</xsl:when>
      <xsl:when test=". = 'TD07'"> (fattura semplificata)</xsl:when>
      <xsl:when test=". = 'TD08'"> (nota di credito semplificata)</xsl:when>
      <xsl:when test=". = 'TD09'"> (nota di debito semplificata)</xsl:when>
      <xsl:otherwise>
        <xsl:text> </xsl:text>
        <span>(!!! codice non previsto !!!)</span>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A title bar over the table that follows it. -->
  <xsl:template name="TabellaTitolo">
    <xsl:param name="titolo"/>
    <table class="tbTitolo">
      <thead>
        <tr>
          <th>
            <xsl:value-of select="$titolo"/>
          </th>
        </tr>
      </thead>
    </table>
  </xsl:template>

  <!-- Under the party boxes; before the document, lines and payment tables of each body. -->
  <xsl:template name="SeparatoreIntestazione"/>
  <xsl:template name="TitoloDatiDocumento"/>
  <xsl:template name="TitoloProdotti"/>
  <xsl:template name="TitoloPagamenti"/>

  <!-- Inside the box shown when a detail line carries the ASWRELSTD mark. -->
  <xsl:template name="MarchioConformita">
    <label class="headerLabel">Conforme Standard AssoSoftware</label>
  </xsl:template>

  <!-- Below the invoice, at the end of the page. -->
  <xsl:template name="PiePagina"/>

  <!-- A date written year-MM-DD shown as day-month-year; cut by position, never checked. -->
  <xsl:template name="FormatDateIta">
    <xsl:param name="DateTime"/>
    <xsl:value-of select="substring($DateTime, 9, 2)"/>
    <xsl:text>-</xsl:text>
    <xsl:value-of select="substring($DateTime, 6, 2)"/>
    <xsl:text>-</xsl:text>
    <xsl:value-of select="substring($DateTime, 1, 4)"/>
  </xsl:template>

  <!-- The VAT-rate cell: the nature code stands in for the rate when there is one. -->
  <xsl:template name="FormatIVA">
    <xsl:param name="Natura"/>
    <xsl:param name="IVA"/>
    <xsl:choose>
      <xsl:when test="$Natura">
        <xsl:value-of select="$Natura"/>
      </xsl:when>
      <xsl:when test="$IVA">
        <xsl:value-of select="format-number($IVA, '###.###.##0,00', 'euro')"/>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- A document-level discount or surcharge; the final blank keeps several apart in one cell. -->
  <xsl:template name="FormatSconto">
    <xsl:param name="tipo"/>
    <xsl:param name="percentuale"/>
    <xsl:param name="importo"/>
    <xsl:choose>
      <xsl:when test="$tipo = 'SC'">
        <xsl:text>-</xsl:text>
      </xsl:when>
      <xsl:when test="$tipo = 'MG'">
        <xsl:text>+</xsl:text>
      </xsl:when>
    </xsl:choose>
    <xsl:choose>
      <xsl:when test="$percentuale">
        <xsl:value-of select="$percentuale"/>
        <xsl:text>%</xsl:text>
      </xsl:when>
      <xsl:when test="$importo">
        <xsl:value-of select="format-number($importo, '###.###.##0,00', 'euro')"/>
      </xsl:when>
    </xsl:choose>
    <xsl:text> </xsl:text>
  </xsl:template>

  <!-- A discount or surcharge of one detail line; each stands on its own line of the cell. -->
  <xsl:template name="FormatColSconto">
    <xsl:param name="tipo"/>
    <xsl:param name="percentuale"/>
    <xsl:param name="importo"/>
    <xsl:choose>
      <xsl:when test="$tipo = 'SC'">
        <xsl:text>-</xsl:text>
      </xsl:when>
      <xsl:when test="$tipo = 'MG'">
        <xsl:text>+</xsl:text>
      </xsl:when>
    </xsl:choose>
    <xsl:choose>
      <xsl:when test="$percentuale">
        <xsl:value-of select="$percentuale"/>
        <xsl:text>%</xsl:text>
      </xsl:when>
      <xsl:when test="$importo">
        <xsl:value-of select="format-number($importo, '###.###.##0,00', 'euro')"/>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- One reference to an order, contract, convention, reception or linked invoice. -->
  <xsl:template name="DatiCorrelati">
    <xsl:param name="Prefix"/>
    <xsl:param name="IdDocumento"/>
    <xsl:param name="Data"/>
    <xsl:param name="CodiceCUP"/>
    <xsl:param name="CodiceCIG"/>
    <xsl:variable name="testo">
      <xsl:value-of select="$Prefix"/>
      <xsl:value-of select="$IdDocumento"/>
      <xsl:if test="$Data">
        <xsl:text> del </xsl:text>
        <xsl:call-template name="FormatDateIta">
          <xsl:with-param name="DateTime" select="$Data"/>
        </xsl:call-template>
      </xsl:if>
      <xsl:if test="$CodiceCUP">
        <xsl:text> CUP: </xsl:text>
        <xsl:value-of select="$CodiceCUP"/>
      </xsl:if>
      <xsl:if test="$CodiceCIG">
        <xsl:text> CIG: </xsl:text>
        <xsl:value-of select="$CodiceCIG"/>
      </xsl:if>
    </xsl:variable>
    <xsl:call-template name="AltraDescrizioneLinea">
      <xsl:with-param name="textDescrizione" select="$testo"/>
    </xsl:call-template>
  </xsl:template>

  <!-- One transport document. -->
  <xsl:template match="DatiDDT">
    <xsl:variable name="testo">
      <xsl:text>DDT </xsl:text>
      <xsl:value-of select="NumeroDDT"/>
      <xsl:if test="DataDDT">
        <xsl:text> del </xsl:text>
        <xsl:call-template name="FormatDateIta">
          <xsl:with-param name="DateTime" select="DataDDT"/>
        </xsl:call-template>
      </xsl:if>
    </xsl:variable>
    <xsl:call-template name="AltraDescrizioneLinea">
      <xsl:with-param name="textDescrizione" select="$testo"/>
    </xsl:call-template>
  </xsl:template>

  <!-- A row of the lines table that only carries a text under the description. -->
  <xsl:template name="AltraDescrizioneLinea">
    <xsl:param name="textDescrizione"/>
    <tr>
      <td></td>
      <td>
        <div class="tx-xsmall">
          <xsl:value-of select="$textDescrizione"/>
        </div>
      </td>
      <td></td>
      <td></td>
      <td></td>
      <td></td>
      <td></td>
      <td></td>
    </tr>
  </xsl:template>

  <!-- The marked line shows only its further management data, under a rule of hyphens. -->
  <xsl:template name="DettaglioLineeASW">
    <tr>
      <td></td>
      <td>
        <xsl:text>------------------------</xsl:text>
        <xsl:for-each select="AltriDatiGestionali">
          <xsl:variable name="tipoDato" select="translate(TipoDato, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')"/>
          <xsl:if test="$tipoDato != 'aswrelstd' and $tipoDato != 'aswswhouse'">
            <div class="tx-xsmall">
              <xsl:value-of select="RiferimentoTesto"/>
              <xsl:text> </xsl:text>
              <xsl:value-of select="TipoDato"/>
            </div>
          </xsl:if>
        </xsl:for-each>
      </td>
      <td></td>
      <td></td>
      <td></td>
      <td></td>
      <td></td>
      <td></td>
    </tr>
  </xsl:template>

  <!-- One detail line with the references that point to it. -->
  <xsl:template match="DettaglioLinee">
    <xsl:param name="r"/>
    <xsl:param name="posASWRELSTD"/>
    <xsl:param name="TipoFattura"/>
    <xsl:param name="IndiceBody"/>
    <xsl:variable name="DatiGenerali" select="$TipoFattura/FatturaElettronicaBody[position() = $IndiceBody]/DatiGenerali"/>
    <xsl:variable name="NumeroLinea" select="number(NumeroLinea)"/>

    <xsl:choose>
      <xsl:when test="OpzPreLineaDatiDDT">
        <xsl:for-each select="OpzPreLineaDatiDDT">
          <xsl:call-template name="AltraDescrizioneLinea">
            <xsl:with-param name="textDescrizione" select="."/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:apply-templates select="$DatiGenerali/DatiDDT[number(RiferimentoNumeroLinea[1]) = $NumeroLinea]"/>
      </xsl:otherwise>
    </xsl:choose>

    <xsl:choose>
      <xsl:when test="OpzPreLineaDatiOrdineAcquisto">
        <xsl:for-each select="OpzPreLineaDatiOrdineAcquisto">
          <xsl:call-template name="AltraDescrizioneLinea">
            <xsl:with-param name="textDescrizione" select="."/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:for-each select="$DatiGenerali/DatiOrdineAcquisto[number(RiferimentoNumeroLinea[1]) = $NumeroLinea]">
          <xsl:call-template name="DatiCorrelati">
            <xsl:with-param name="Prefix" select="'Vs.Ord. '"/>
            <xsl:with-param name="IdDocumento" select="IdDocumento"/>
            <xsl:with-param name="Data" select="Data"/>
            <xsl:with-param name="CodiceCUP" select="CodiceCUP"/>
            <xsl:with-param name="CodiceCIG" select="CodiceCIG"/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:otherwise>
    </xsl:choose>

    <xsl:choose>
      <xsl:when test="OpzPreLineaDatiContratto">
        <xsl:for-each select="OpzPreLineaDatiContratto">
          <xsl:call-template name="AltraDescrizioneLinea">
            <xsl:with-param name="textDescrizione" select="."/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:for-each select="$DatiGenerali/DatiContratto[number(RiferimentoNumeroLinea[1]) = $NumeroLinea]">
          <xsl:call-template name="DatiCorrelati">
            <xsl:with-param name="Prefix" select="'Contratto '"/>
            <xsl:with-param name="IdDocumento" select="IdDocumento"/>
            <xsl:with-param name="Data" select="Data"/>
            <xsl:with-param name="CodiceCUP" select="CodiceCUP"/>
            <xsl:with-param name="CodiceCIG" select="CodiceCIG"/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:otherwise>
    </xsl:choose>

    <xsl:choose>
      <xsl:when test="OpzPreLineaDatiConvenzione">
        <xsl:for-each select="OpzPreLineaDatiConvenzione">
          <xsl:call-template name="AltraDescrizioneLinea">
            <xsl:with-param name="textDescrizione" select="."/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:for-each select="$DatiGenerali/DatiConvenzione[number(RiferimentoNumeroLinea[1]) = $NumeroLinea]">
          <xsl:call-template name="DatiCorrelati">
            <xsl:with-param name="Prefix" select="'Convenzione '"/>
            <xsl:with-param name="IdDocumento" select="IdDocumento"/>
            <xsl:with-param name="Data" select="Data"/>
            <xsl:with-param name="CodiceCUP" select="CodiceCUP"/>
            <xsl:with-param name="CodiceCIG" select="CodiceCIG"/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:otherwise>
    </xsl:choose>

    <xsl:choose>
      <xsl:when test="OpzPreLineaDatiRicezione">
        <xsl:for-each select="OpzPreLineaDatiRicezione">
          <xsl:call-template name="AltraDescrizioneLinea">
            <xsl:with-param name="textDescrizione" select="."/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:for-each select="$DatiGenerali/DatiRicezione[number(RiferimentoNumeroLinea[1]) = $NumeroLinea]">
          <xsl:call-template name="DatiCorrelati">
            <xsl:with-param name="Prefix" select="'Ricezione '"/>
            <xsl:with-param name="IdDocumento" select="IdDocumento"/>
            <xsl:with-param name="Data" select="Data"/>
            <xsl:with-param name="CodiceCUP" select="CodiceCUP"/>
            <xsl:with-param name="CodiceCIG" select="CodiceCIG"/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:otherwise>
    </xsl:choose>

    <xsl:choose>
      <xsl:when test="OpzPreLineaDatiFattureCollegate">
        <xsl:for-each select="OpzPreLineaDatiFattureCollegate">
          <xsl:call-template name="AltraDescrizioneLinea">
            <xsl:with-param name="textDescrizione" select="."/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <xsl:for-each select="$DatiGenerali/DatiFattureCollegate[number(RiferimentoNumeroLinea[1]) = $NumeroLinea]">
          <xsl:call-template name="DatiCorrelati">
            <xsl:with-param name="Prefix" select="'Fatt.coll. '"/>
            <xsl:with-param name="IdDocumento" select="IdDocumento"/>
            <xsl:with-param name="Data" select="Data"/>
            <xsl:with-param name="CodiceCUP" select="CodiceCUP"/>
            <xsl:with-param name="CodiceCIG" select="CodiceCIG"/>
          </xsl:call-template>
        </xsl:for-each>
      </xsl:otherwise>
    </xsl:choose>

    <xsl:choose>
      <xsl:when test="$r = $posASWRELSTD">
        <xsl:call-template name="DettaglioLineeASW"/>
      </xsl:when>
      <xsl:otherwise>
        <tr>
          <td>
            <xsl:for-each select="CodiceArticolo">
              <div class="tx-xsmall">
                <xsl:if test="CodiceValore">
                  <xsl:text> </xsl:text>
                  <xsl:value-of select="CodiceValore"/>
                </xsl:if>
                <xsl:if test="CodiceTipo">
                  <xsl:text> (</xsl:text>
                  <xsl:value-of select="CodiceTipo"/>
                  <xsl:text>)</xsl:text>
                </xsl:if>
              </div>
            </xsl:for-each>
          </td>
          <td>
            <div>
              <span>
                <xsl:value-of select="Descrizione"/>
              </span>
              <xsl:if test="TipoCessionePrestazione">
                <xsl:text> (</xsl:text>
                <xsl:value-of select="TipoCessionePrestazione"/>
                <xsl:text>)</xsl:text>
              </xsl:if>
            </div>
            <xsl:if test="DataInizioPeriodo or DataFinePeriodo">
              <div class="tx-xsmall">
                <xsl:text>Periodo</xsl:text>
                <xsl:if test="DataInizioPeriodo">
                  <xsl:text> da </xsl:text>
                  <xsl:call-template name="FormatDateIta">
                    <xsl:with-param name="DateTime" select="DataInizioPeriodo"/>
                  </xsl:call-template>
                </xsl:if>
                <xsl:if test="DataFinePeriodo">
                  <xsl:text> a </xsl:text>
                  <xsl:call-template name="FormatDateIta">
                    <xsl:with-param name="DateTime" select="DataFinePeriodo"/>
                  </xsl:call-template>
                </xsl:if>
              </div>
            </xsl:if>
            <xsl:for-each select="AltriDatiGestionali">
              <xsl:variable name="tipoDato" select="translate(TipoDato, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz')"/>
              <xsl:if test="$tipoDato != 'aswrelstd' and $tipoDato != 'aswswhouse' and $tipoDato != 'aswtriga'">
                <div class="tx-xsmall">
                  <xsl:text>Tipo dato: </xsl:text>
                  <xsl:value-of select="TipoDato"/>
                  <xsl:if test="$tipoDato = 'aswlottsca'">
                    <xsl:text> (dati relativi a lotti e scadenze) </xsl:text>
                  </xsl:if>
                </div>
                <xsl:if test="RiferimentoTesto">
                  <div class="tx-xsmall">
                    <xsl:choose>
                      <xsl:when test="$tipoDato = 'aswlottsca'">
                        <xsl:text>Lotto: </xsl:text>
                      </xsl:when>
                      <xsl:otherwise>
                        <xsl:text>Rif. testo: </xsl:text>
                      </xsl:otherwise>
                    </xsl:choose>
                    <xsl:value-of select="RiferimentoTesto"/>
                  </div>
                </xsl:if>
                <xsl:if test="RiferimentoData">
                  <div class="tx-xsmall">
                    <xsl:choose>
                      <xsl:when test="$tipoDato = 'aswlottsca'">
                        <xsl:text>Scadenza: </xsl:text>
                      </xsl:when>
                      <xsl:otherwise>
                        <xsl:text>Rif. data: </xsl:text>
                      </xsl:otherwise>
                    </xsl:choose>
                    <xsl:call-template name="FormatDateIta">
                      <xsl:with-param name="DateTime" select="RiferimentoData"/>
                    </xsl:call-template>
                  </div>
                </xsl:if>
                <xsl:if test="RiferimentoNumero">
                  <div class="tx-xsmall">
                    <xsl:choose>
                      <xsl:when test="$tipoDato = 'aswlottsca'">
                        <xsl:text>Quantità del suddetto lotto: </xsl:text>
                      </xsl:when>
                      <xsl:otherwise>
                        <xsl:text>Rif. numero: </xsl:text>
                      </xsl:otherwise>
                    </xsl:choose>
                    <xsl:value-of select="format-number(RiferimentoNumero, '###.###.##0,00######', 'euro')"/>
                  </div>
                </xsl:if>
              </xsl:if>
            </xsl:for-each>
            <xsl:if test="RiferimentoAmministrazione">
              <div class="tx-xsmall">
                <xsl:text>RIF.AMM. </xsl:text>
                <xsl:value-of select="RiferimentoAmministrazione"/>
              </div>
            </xsl:if>
          </td>
          <td class="import">
            <xsl:if test="number(Quantita) = number(Quantita) and number(Quantita) != 0">
              <xsl:value-of select="format-number(Quantita, '###.###.##0,00######', 'euro')"/>
            </xsl:if>
          </td>
          <td class="import">
            <xsl:if test="number(PrezzoTotale) = number(PrezzoTotale) and number(PrezzoTotale) != 0">
              <xsl:value-of select="format-number(PrezzoUnitario, '###.###.##0,00######', 'euro')"/>
            </xsl:if>
          </td>
          <td class="textCenter">
            <xsl:value-of select="UnitaMisura"/>
          </td>
          <td class="import">
            <xsl:for-each select="ScontoMaggiorazione">
              <div>
                <xsl:call-template name="FormatColSconto">
                  <xsl:with-param name="tipo" select="Tipo"/>
                  <xsl:with-param name="percentuale" select="Percentuale"/>
                  <xsl:with-param name="importo" select="Importo"/>
                </xsl:call-template>
              </div>
            </xsl:for-each>
          </td>
          <td class="import">
            <xsl:if test="number(PrezzoTotale) = number(PrezzoTotale) and number(PrezzoTotale) != 0">
              <xsl:call-template name="FormatIVA">
                <xsl:with-param name="Natura" select="Natura"/>
                <xsl:with-param name="IVA" select="AliquotaIVA"/>
              </xsl:call-template>
            </xsl:if>
          </td>
          <td class="import">
            <xsl:if test="PrezzoTotale">
              <xsl:if test="number(PrezzoTotale) = number(PrezzoTotale) and number(PrezzoTotale) != 0">
                <xsl:value-of select="format-number(PrezzoTotale, '###.###.##0,00######', 'euro')"/>
              </xsl:if>
              <xsl:if test="OpzPrezzoTotale">
                <div class="tx-xsmall">
                  <xsl:value-of select="OpzPrezzoTotale"/>
                </div>
              </xsl:if>
            </xsl:if>
          </td>
        </tr>
      </xsl:otherwise>
    </xsl:choose>

    <xsl:for-each select="OpzPostLinea">
      <xsl:call-template name="AltraDescrizioneLinea">
        <xsl:with-param name="textDescrizione" select="."/>
      </xsl:call-template>
    </xsl:for-each>
  </xsl:template>

  <!-- The withholding table. -->
  <xsl:template match="DatiRitenuta">
    <table class="tbFoglio">
      <thead>
        <tr>
          <th class="title"> Dati ritenuta d'acconto</th>
          <th class="import2">Aliquota ritenuta</th>
          <th>Causale&#9;</th>
          <th width="15%">Importo </th>
        </tr>
      </thead>
      <tbody>
        <tr>
          <td>
            <xsl:value-of select="TipoRitenuta"/>
            <xsl:choose>
              <xsl:when test="TipoRitenuta = ''"/>
              <xsl:when test="TipoRitenuta = 'RT01'">
                <xsl:text> (ritenuta persone fisiche)</xsl:text>
              </xsl:when>
              <xsl:when test="TipoRitenuta = 'RT02'">
                <xsl:text> (ritenuta persone giuridiche)</xsl:text>
              </xsl:when>
              <xsl:otherwise>
                <xsl:text> </xsl:text>
                <span>(!!! codice non previsto !!!)</span>
              </xsl:otherwise>
            </xsl:choose>
          </td>
          <td class="import">
            <xsl:if test="AliquotaRitenuta">
              <xsl:value-of select="format-number(AliquotaRitenuta, '###.###.##0,00', 'euro')"/>
            </xsl:if>
          </td>
          <td>
            <xsl:value-of select="CausalePagamento"/>
            <xsl:if test="CausalePagamento != ''">
              <xsl:text> (decodifica come da modello 770S)</xsl:text>
            </xsl:if>
          </td>
          <td class="import">
            <xsl:if test="ImportoRitenuta">
              <xsl:value-of select="format-number(ImportoRitenuta, '###.###.##0,00', 'euro')"/>
            </xsl:if>
          </td>
        </tr>
      </tbody>
    </table>
  </xsl:template>

  <!-- The details cell of one payment row. -->
  <xsl:template match="DettaglioPagamento">
    <xsl:if test="Beneficiario">
      <xsl:text>Beneficiario </xsl:text>
      <span>
        <xsl:value-of select="Beneficiario"/>
      </span>
      <br/>
    </xsl:if>
    <xsl:if test="IBAN">
      <xsl:text>IBAN </xsl:text>
      <span>
        <xsl:value-of select="IBAN"/>
      </span>
      <br/>
    </xsl:if>
    <xsl:if test="ABI or CAB or BIC">
      <xsl:if test="ABI">
        <xsl:text>ABI </xsl:text>
        <span>
          <xsl:value-of select="ABI"/>
        </span>
        <xsl:text> </xsl:text>
      </xsl:if>
      <xsl:if test="CAB">
        <xsl:text>CAB </xsl:text>
        <span>
          <xsl:value-of select="CAB"/>
        </span>
        <xsl:text> </xsl:text>
      </xsl:if>
      <xsl:if test="BIC">
        <xsl:text>BIC </xsl:text>
        <span>
          <xsl:value-of select="BIC"/>
        </span>
      </xsl:if>
      <br/>
    </xsl:if>
    <xsl:if test="IstitutoFinanziario">
      <span>
        <xsl:value-of select="IstitutoFinanziario"/>
      </span>
      <br/>
    </xsl:if>
    <xsl:if test="CodUfficioPostale">
      <xsl:text>Codice ufficio postale </xsl:text>
      <span>
        <xsl:value-of select="CodUfficioPostale"/>
      </span>
      <br/>
    </xsl:if>
    <xsl:if test="TitoloQuietanzante or CognomeQuietanzante or NomeQuietanzante or CFQuietanzante">
      <xsl:text>Quietanzante</xsl:text>
      <xsl:if test="TitoloQuietanzante">
        <xsl:text> </xsl:text>
        <span>
          <xsl:value-of select="TitoloQuietanzante"/>
        </span>
      </xsl:if>
      <xsl:if test="CognomeQuietanzante">
        <xsl:text> </xsl:text>
        <span>
          <xsl:value-of select="CognomeQuietanzante"/>
        </span>
      </xsl:if>
      <xsl:if test="NomeQuietanzante">
        <xsl:text> </xsl:text>
        <span>
          <xsl:value-of select="NomeQuietanzante"/>
        </span>
      </xsl:if>
      <xsl:if test="CFQuietanzante">
        <xsl:text> </xsl:text>
        <span>
          <xsl:value-of select="CFQuietanzante"/>
        </span>
      </xsl:if>
      <br/>
    </xsl:if>
    <xsl:if test="DataLimitePagamentoAnticipato or ScontoPagamentoAnticipato">
      <xsl:if test="DataLimitePagamentoAnticipato">
        <xsl:text>Data limite pagamento anticipato </xsl:text>
        <span>
          <xsl:call-template name="FormatDateIta">
            <xsl:with-param name="DateTime" select="DataLimitePagamentoAnticipato"/>
          </xsl:call-template>
        </span>
        <xsl:text> </xsl:text>
      </xsl:if>
      <xsl:if test="ScontoPagamentoAnticipato">
        <xsl:text>Sconto anticipato </xsl:text>
        <span>
          <xsl:value-of select="format-number(ScontoPagamentoAnticipato, '###.###.##0,00', 'euro')"/>
        </span>
      </xsl:if>
      <br/>
    </xsl:if>
    <xsl:if test="DataDecorrenzaPenale or PenalitaPagamentiRitardati">
      <xsl:if test="DataDecorrenzaPenale">
        <xsl:text>Data penale </xsl:text>
        <span>
          <xsl:call-template name="FormatDateIta">
            <xsl:with-param name="DateTime" select="DataDecorrenzaPenale"/>
          </xsl:call-template>
        </span>
        <xsl:text> </xsl:text>
      </xsl:if>
      <xsl:if test="PenalitaPagamentiRitardati">
        <xsl:text>Importo penale </xsl:text>
        <span>
          <xsl:value-of select="format-number(PenalitaPagamentiRitardati, '###.###.##0,00', 'euro')"/>
        </span>
      </xsl:if>
      <br/>
    </xsl:if>
    <xsl:if test="CodicePagamento">
      <xsl:text>Codice pagamento </xsl:text>
      <span>
        <xsl:value-of select="CodicePagamento"/>
      </span>
    </xsl:if>
  </xsl:template>

  <!-- The whole invoice: header boxes once, then every body. -->
  <xsl:template name="FatturaElettronica">
    <xsl:param name="TipoFattura"/>
    <xsl:param name="IsFPRS"/>

    <xsl:if test="$TipoFattura">
      <xsl:variable name="PECDestinatario" select="$TipoFattura/FatturaElettronicaHeader/DatiTrasmissione/PECDestinatario"/>
      <xsl:variable name="CodiceDestinatario">
        <xsl:choose>
          <xsl:when test="$TipoFattura/FatturaElettronicaHeader/DatiTrasmissione/CodiceDestinatario = '0000000'">
            <xsl:value-of select="$PECDestinatario"/>
          </xsl:when>
          <xsl:otherwise>
            <xsl:value-of select="$TipoFattura/FatturaElettronicaHeader/DatiTrasmissione/CodiceDestinatario"/>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:variable>

      <div id="fattura-elettronica" class="page">

        <xsl:for-each select="$TipoFattura/FatturaElettronicaHeader">

          <xsl:if test="NomeDocumento">
            <table class="tbNoBorder">
              <tr>
                <td>
                  <xsl:value-of select="NomeDocumento"/>
                </td>
              </tr>
            </table>
          </xsl:if>

          <table id="tbHeader" class="tbHeader">
            <tr>
              <td class="tdHead">
                <table class="tableHead">
                  <tr>
                    <td>
                      <div class="headBorder">
                        <label class="headerLabel"><xsl:value-of select="$etichettaCedente"/></label>

                        <xsl:for-each select="CedentePrestatore">
                          <xsl:choose>
                            <xsl:when test="DatiAnagrafici">
                              <xsl:for-each select="DatiAnagrafici">
                                <div class="headContent mt5">
                                  <xsl:if test="IdFiscaleIVA">
                                    <xsl:text>Identificativo fiscale ai fini IVA: </xsl:text>
                                    <span>
                                      <xsl:value-of select="IdFiscaleIVA/IdPaese"/>
                                      <xsl:value-of select="IdFiscaleIVA/IdCodice"/>
                                    </span>
                                  </xsl:if>
                                </div>
                                <div class="headContent">
                                  <xsl:if test="CodiceFiscale">
                                    <xsl:text>Codice fiscale: </xsl:text>
                                    <span>
                                      <xsl:value-of select="CodiceFiscale"/>
                                    </span>
                                  </xsl:if>
                                </div>
                                <div class="headContent">
                                  <xsl:if test="Anagrafica/Denominazione">
                                    <xsl:text>Denominazione: </xsl:text>
                                    <span xsl:use-attribute-sets="nominativo">
                                      <xsl:value-of select="Anagrafica/Denominazione"/>
                                    </span>
                                  </xsl:if>
                                </div>
                                <div class="headContent">
                                  <xsl:if test="Anagrafica/Cognome or Anagrafica/Nome">
                                    <xsl:text>Cognome nome: </xsl:text>
                                    <xsl:if test="Anagrafica/Cognome">
                                      <span xsl:use-attribute-sets="nominativo">
                                        <xsl:value-of select="Anagrafica/Cognome"/>
                                      </span>
                                    </xsl:if>
                                    <xsl:text> </xsl:text>
                                    <xsl:if test="Anagrafica/Nome">
                                      <span xsl:use-attribute-sets="nominativo">
                                        <xsl:value-of select="Anagrafica/Nome"/>
                                      </span>
                                    </xsl:if>
                                  </xsl:if>
                                </div>
                                <div class="headContent">
                                  <xsl:if test="RegimeFiscale">
                                    <xsl:text>Regime fiscale: </xsl:text>
                                    <span>
                                      <xsl:value-of select="RegimeFiscale"/>
                                      <xsl:choose>
                                        <xsl:when test="RegimeFiscale = ''"/>
                                        <xsl:when test="RegimeFiscale = 'RF01'"> (ordinario)</xsl:when>
                                        <xsl:when test="RegimeFiscale = 'RF02'"> (contribuenti minimi)</xsl:when>
                                        <xsl:when test="RegimeFiscale = 'RF03'"> (nuove iniziative produttive)</xsl:when>
                                        <xsl:when test="RegimeFiscale = 'RF04'"> (agricoltura e attività connesse e pesca)</xsl:when>
                                        <xsl:when test="RegimeFiscale = 'RF05'"> (vendita sali e tabacchi)</xsl:when>
                                        <xsl:when test="RegimeFiscale = 'RF06'"> (commercio fiammiferi)</xsl:when>
                                        <xsl:when test="RegimeFiscale = 'RF07'"> (editoria)</xsl:when>
                                        <xsl:when test="RegimeFiscale = 'RF08'"> (gestione servizi telefonia pubblica)</xsl:when>
                                        <xsl:when test="RegimeFiscale = 'RF09'"> (rivendita documenti di trasporto pubblico e di sosta)</xsl:when>
                                        <xsl:when test="RegimeFiscale = 'RF10'"> (intrattenimenti, giochi e altre attività di cui alla tariffa allegata al DPR 640/72)</xsl:when>
                                        <xsl:when test="RegimeFiscale = 'RF11'"> (agenzie viaggi e turismo)</xsl:when>
                                        <xsl:when test="RegimeFiscale = 'RF12'"> (agriturismo)</xsl:when>
                                        <xsl:when test="RegimeFiscale = 'RF13'"> (vendite a domicilio)</xsl:when>
                                        <xsl:when test="RegimeFiscale = 'RF14'"> (rivendita beni usati, oggetti d’arte, d’antiquariato o da collezione)</xsl:when>
                                        <xsl:when test="RegimeFiscale = 'RF15'"> (agenzie di vendite all’asta di oggetti d’arte, antiquariato o da collezione)</xsl:when>
                                        <xsl:when test="RegimeFiscale = 'RF16'"> (IVA per cassa P.A.)</xsl:when>
                                        <xsl:when test="RegimeFiscale = 'RF17'"> (IVA per cassa - art. 32-bis, D.L. 83/2012)</xsl:when>
                                        <xsl:when test="RegimeFiscale = 'RF18'"> (altro)</xsl:when>
                                        <xsl:when test="RegimeFiscale = 'RF19'"> (Regime forfettario)</xsl:when>
                                        <xsl:otherwise>
                                          <xsl:text> </xsl:text>
                                          <span>(!!! codice non previsto !!!)</span>
                                        </xsl:otherwise>
                                      </xsl:choose>
                                    </span>
                                  </xsl:if>
                                </div>
                              </xsl:for-each>

                              <xsl:for-each select="Sede">
                                <div class="headContent">
                                  <xsl:if test="Indirizzo">
                                    <xsl:text>Indirizzo: </xsl:text>
                                    <span>
                                      <xsl:value-of select="Indirizzo"/>
                                      <xsl:text> </xsl:text>
                                      <xsl:value-of select="NumeroCivico"/>
                                    </span>
                                  </xsl:if>
                                </div>
                                <div class="headContent">
                                  <xsl:if test="Comune">
                                    <xsl:text>Comune: </xsl:text>
                                    <span>
                                      <xsl:value-of select="Comune"/>
                                    </span>
                                  </xsl:if>
                                  <xsl:if test="Provincia">
                                    <xsl:text> Provincia: </xsl:text>
                                    <span>
                                      <xsl:value-of select="Provincia"/>
                                    </span>
                                  </xsl:if>
                                </div>
                                <div class="headContent">
                                  <xsl:if test="CAP">
                                    <xsl:text>Cap: </xsl:text>
                                    <span>
                                      <xsl:value-of select="CAP"/>
                                    </span>
                                  </xsl:if>
                                  <xsl:if test="Nazione">
                                    <xsl:text> Nazione: </xsl:text>
                                    <span>
                                      <xsl:value-of select="Nazione"/>
                                    </span>
                                  </xsl:if>
                                </div>
                              </xsl:for-each>

                              <div class="headContent">
                                <xsl:if test="Contatti/Telefono">
                                  <xsl:text>Telefono: </xsl:text>
                                  <span>
                                    <xsl:value-of select="Contatti/Telefono"/>
                                  </span>
                                </xsl:if>
                              </div>
                              <div class="headContent">
                                <xsl:if test="Contatti/Email">
                                  <xsl:text>Email: </xsl:text>
                                  <span>
                                    <xsl:value-of select="Contatti/Email"/>
                                  </span>
                                </xsl:if>
                              </div>
                              <div class="headContent">
                                <xsl:if test="RiferimentoAmministrazione">
                                  <xsl:text>Riferimento Amministrazione: </xsl:text>
                                  <span>
                                    <xsl:value-of select="RiferimentoAmministrazione"/>
                                  </span>
                                </xsl:if>
                              </div>
                            </xsl:when>

                            <xsl:otherwise>
                              <div class="headContent mt5">
                                <xsl:if test="IdFiscaleIVA">
                                  <xsl:text>Identificativo fiscale ai fini IVA: </xsl:text>
                                  <span>
                                    <xsl:value-of select="IdFiscaleIVA/IdPaese"/>
                                    <xsl:value-of select="IdFiscaleIVA/IdCodice"/>
                                  </span>
                                </xsl:if>
                              </div>
                              <div class="headContent">
                                <xsl:if test="CodiceFiscale">
                                  <xsl:text>Codice fiscale: </xsl:text>
                                  <span>
                                    <xsl:value-of select="CodiceFiscale"/>
                                  </span>
                                </xsl:if>
                              </div>
                              <div xsl:use-attribute-sets="rigaNominativoSemplificato">
                                <xsl:if test="Denominazione">
                                  <xsl:text>Denominazione: </xsl:text>
                                  <span>
                                    <xsl:value-of select="Denominazione"/>
                                  </span>
                                </xsl:if>
                              </div>
                              <div xsl:use-attribute-sets="rigaNominativoSemplificato">
                                <xsl:if test="Cognome or Nome">
                                  <xsl:text>Cognome nome: </xsl:text>
                                  <xsl:if test="Cognome">
                                    <span>
                                      <xsl:value-of select="Cognome"/>
                                    </span>
                                  </xsl:if>
                                  <xsl:text> </xsl:text>
                                  <xsl:if test="Nome">
                                    <span>
                                      <xsl:value-of select="Nome"/>
                                    </span>
                                  </xsl:if>
                                </xsl:if>
                              </div>
                              <div class="headContent">
                                <xsl:if test="RegimeFiscale">
                                  <xsl:text>Regime fiscale: </xsl:text>
                                  <span>
                                    <xsl:value-of select="RegimeFiscale"/>
                                    <xsl:choose>
                                      <xsl:when test="RegimeFiscale = ''"/>
                                      <xsl:when test="RegimeFiscale = 'RF01'"> (ordinario)</xsl:when>
                                      <xsl:when test="RegimeFiscale = 'RF02'"> (contribuenti minimi)</xsl:when>
                                      <xsl:when test="RegimeFiscale = 'RF03'"> (nuove iniziative produttive)</xsl:when>
                                      <xsl:when test="RegimeFiscale = 'RF04'"> (agricoltura e attività connesse e pesca)</xsl:when>
                                      <xsl:when test="RegimeFiscale = 'RF05'"> (vendita sali e tabacchi)</xsl:when>
                                      <xsl:when test="RegimeFiscale = 'RF06'"> (commercio fiammiferi)</xsl:when>
                                      <xsl:when test="RegimeFiscale = 'RF07'"> (editoria)</xsl:when>
                                      <xsl:when test="RegimeFiscale = 'RF08'"> (gestione servizi telefonia pubblica)</xsl:when>
                                      <xsl:when test="RegimeFiscale = 'RF09'"> (rivendita documenti di trasporto pubblico e di sosta)</xsl:when>
                                      <xsl:when test="RegimeFiscale = 'RF10'"> (intrattenimenti, giochi e altre attività di cui alla tariffa allegata al DPR 640/72)</xsl:when>
                                      <xsl:when test="RegimeFiscale = 'RF11'"> (agenzie viaggi e turismo)</xsl:when>
                                      <xsl:when test="RegimeFiscale = 'RF12'"> (agriturismo)</xsl:when>
                                      <xsl:when test="RegimeFiscale = 'RF13'"> (vendite a domicilio)</xsl:when>
                                      <xsl:when test="RegimeFiscale = 'RF14'"> (rivendita beni usati, oggetti d’arte, d’antiquariato o da collezione)</xsl:when>
                                      <xsl:when test="RegimeFiscale = 'RF15'"> (agenzie di vendite all’asta di oggetti d’arte, antiquariato o da collezione)</xsl:when>
                                      <xsl:when test="RegimeFiscale = 'RF16'"> (IVA per cassa P.A.)</xsl:when>
                                      <xsl:when test="RegimeFiscale = 'RF17'"> (IVA per cassa - art. 32-bis, D.L. 83/2012)</xsl:when>
                                      <xsl:when test="RegimeFiscale = 'RF18'"> (altro)</xsl:when>
                                      <xsl:when test="RegimeFiscale = 'RF19'"> (Regime forfettario)</xsl:when>
                                      <xsl:otherwise>
                                        <xsl:text> </xsl:text>
                                        <span>(!!! codice non previsto !!!)</span>
                                      </xsl:otherwise>
                                    </xsl:choose>
                                  </span>
                                </xsl:if>
                              </div>

                              <xsl:for-each select="Sede">
                                <div class="headContent">
                                  <xsl:if test="Indirizzo">
                                    <xsl:text>Indirizzo: </xsl:text>
                                    <span>
                                      <xsl:value-of select="Indirizzo"/>
                                      <xsl:text> </xsl:text>
                                      <xsl:value-of select="NumeroCivico"/>
                                    </span>
                                  </xsl:if>
                                </div>
                                <div class="headContent">
                                  <xsl:if test="Comune">
                                    <xsl:text>Comune: </xsl:text>
                                    <span>
                                      <xsl:value-of select="Comune"/>
                                    </span>
                                  </xsl:if>
                                  <xsl:if test="Provincia">
                                    <xsl:text> Provincia: </xsl:text>
                                    <span>
                                      <xsl:value-of select="Provincia"/>
                                    </span>
                                  </xsl:if>
                                </div>
                                <div class="headContent">
                                  <xsl:if test="CAP">
                                    <xsl:text>Cap: </xsl:text>
                                    <span>
                                      <xsl:value-of select="CAP"/>
                                    </span>
                                  </xsl:if>
                                  <xsl:if test="Nazione">
                                    <xsl:text> Nazione: </xsl:text>
                                    <span>
                                      <xsl:value-of select="Nazione"/>
                                    </span>
                                  </xsl:if>
                                </div>
                              </xsl:for-each>
                            </xsl:otherwise>
                          </xsl:choose>
                        </xsl:for-each>

                        <xsl:if test="TerzoIntermediarioOSoggettoEmittente">
                          <br/>
                          <label class="headerLabel">
                            <xsl:choose>
                              <xsl:when test="SoggettoEmittente = 'CC'">
                                <xsl:text>Soggetto Emittente (cessionario committente)  </xsl:text>
                              </xsl:when>
                              <xsl:when test="SoggettoEmittente = 'TZ'">
                                <xsl:text>Terzo Intermediario  </xsl:text>
                              </xsl:when>
                              <xsl:otherwise>
                                <xsl:text>Terzo Intermediario o Soggetto Emittente </xsl:text>
                              </xsl:otherwise>
                            </xsl:choose>
                          </label>
                          <xsl:for-each select="TerzoIntermediarioOSoggettoEmittente/DatiAnagrafici">
                            <div class="headContent mt5">
                              <xsl:if test="IdFiscaleIVA">
                                <xsl:text>Identificativo fiscale ai fini IVA: </xsl:text>
                                <span>
                                  <xsl:value-of select="IdFiscaleIVA/IdPaese"/>
                                  <xsl:value-of select="IdFiscaleIVA/IdCodice"/>
                                </span>
                              </xsl:if>
                            </div>
                            <div class="headContent">
                              <xsl:if test="CodiceFiscale">
                                <xsl:text>Codice fiscale: </xsl:text>
                                <span>
                                  <xsl:value-of select="CodiceFiscale"/>
                                </span>
                              </xsl:if>
                            </div>
                            <div class="headContent">
                              <xsl:if test="Anagrafica/Denominazione">
                                <xsl:text>Denominazione: </xsl:text>
                                <span xsl:use-attribute-sets="nominativo">
                                  <xsl:value-of select="Anagrafica/Denominazione"/>
                                </span>
                              </xsl:if>
                            </div>
                            <div class="headContent">
                              <xsl:if test="Anagrafica/Cognome or Anagrafica/Nome">
                                <xsl:text>Cognome nome: </xsl:text>
                                <xsl:if test="Anagrafica/Cognome">
                                  <span xsl:use-attribute-sets="nominativo">
                                    <xsl:value-of select="Anagrafica/Cognome"/>
                                  </span>
                                </xsl:if>
                                <xsl:text> </xsl:text>
                                <xsl:if test="Anagrafica/Nome">
                                  <span xsl:use-attribute-sets="nominativo">
                                    <xsl:value-of select="Anagrafica/Nome"/>
                                  </span>
                                </xsl:if>
                              </xsl:if>
                            </div>
                          </xsl:for-each>
                        </xsl:if>
                      </div>
                    </td>
                  </tr>
                </table>
              </td>

              <td xsl:use-attribute-sets="riquadroCessionario">
                <table class="tableHead">
                  <tr>
                    <td>
                      <div class="headBorder">
                        <label class="headerLabel"><xsl:value-of select="$etichettaCessionario"/></label>

                        <xsl:for-each select="CessionarioCommittente">
                          <xsl:for-each select="DatiAnagrafici">
                            <div class="headContent mt5">
                              <xsl:if test="IdFiscaleIVA">
                                <xsl:text>Identificativo fiscale ai fini IVA: </xsl:text>
                                <span>
                                  <xsl:value-of select="IdFiscaleIVA/IdPaese"/>
                                  <xsl:value-of select="IdFiscaleIVA/IdCodice"/>
                                </span>
                              </xsl:if>
                            </div>
                            <div class="headContent">
                              <xsl:if test="CodiceFiscale">
                                <xsl:text>Codice fiscale: </xsl:text>
                                <span>
                                  <xsl:value-of select="CodiceFiscale"/>
                                </span>
                              </xsl:if>
                            </div>
                            <div class="headContent">
                              <xsl:if test="Anagrafica/Denominazione">
                                <xsl:text>Denominazione: </xsl:text>
                                <span xsl:use-attribute-sets="nominativo">
                                  <xsl:value-of select="Anagrafica/Denominazione"/>
                                </span>
                              </xsl:if>
                            </div>
                            <div class="headContent">
                              <xsl:if test="Anagrafica/Cognome or Anagrafica/Nome">
                                <xsl:text>Cognome nome: </xsl:text>
                                <xsl:if test="Anagrafica/Cognome">
                                  <span xsl:use-attribute-sets="nominativo">
                                    <xsl:value-of select="Anagrafica/Cognome"/>
                                  </span>
                                </xsl:if>
                                <xsl:text> </xsl:text>
                                <xsl:if test="Anagrafica/Nome">
                                  <span xsl:use-attribute-sets="nominativo">
                                    <xsl:value-of select="Anagrafica/Nome"/>
                                  </span>
                                </xsl:if>
                              </xsl:if>
                            </div>
                          </xsl:for-each>

                          <xsl:for-each select="Sede">
                            <div class="headContent">
                              <xsl:if test="Indirizzo">
                                <xsl:text>Indirizzo: </xsl:text>
                                <span>
                                  <xsl:value-of select="Indirizzo"/>
                                  <xsl:text> </xsl:text>
                                  <xsl:value-of select="NumeroCivico"/>
                                </span>
                              </xsl:if>
                            </div>
                            <div class="headContent">
                              <xsl:if test="Comune">
                                <xsl:text>Comune: </xsl:text>
                                <span>
                                  <xsl:value-of select="Comune"/>
                                </span>
                              </xsl:if>
                              <xsl:if test="Provincia">
                                <xsl:text> Provincia: </xsl:text>
                                <span>
                                  <xsl:value-of select="Provincia"/>
                                </span>
                              </xsl:if>
                            </div>
                            <div class="headContent">
                              <xsl:if test="CAP">
                                <xsl:text>Cap: </xsl:text>
                                <span>
                                  <xsl:value-of select="CAP"/>
                                </span>
                              </xsl:if>
                              <xsl:if test="Nazione">
                                <xsl:text> Nazione: </xsl:text>
                                <span>
                                  <xsl:value-of select="Nazione"/>
                                </span>
                              </xsl:if>
                            </div>
                            <div class="headContent">
                              <xsl:if test="$PECDestinatario">
                                <xsl:text>Pec: </xsl:text>
                                <span>
                                  <xsl:value-of select="$PECDestinatario"/>
                                </span>
                              </xsl:if>
                            </div>
                          </xsl:for-each>

                          <xsl:for-each select="IdentificativiFiscali">
                            <div class="headContent mt5">
                              <xsl:if test="IdFiscaleIVA">
                                <xsl:text>Identificativo fiscale ai fini IVA: </xsl:text>
                                <span>
                                  <xsl:value-of select="IdFiscaleIVA/IdPaese"/>
                                  <xsl:value-of select="IdFiscaleIVA/IdCodice"/>
                                </span>
                              </xsl:if>
                            </div>
                            <div class="headContent">
                              <xsl:if test="CodiceFiscale">
                                <xsl:text>Codice fiscale: </xsl:text>
                                <span>
                                  <xsl:value-of select="CodiceFiscale"/>
                                </span>
                              </xsl:if>
                            </div>
                          </xsl:for-each>

                          <xsl:for-each select="AltriDatiIdentificativi">
                            <div class="headContent">
                              <xsl:if test="Denominazione">
                                <xsl:text>Denominazione: </xsl:text>
                                <span>
                                  <xsl:value-of select="Denominazione"/>
                                </span>
                              </xsl:if>
                            </div>
                            <div class="headContent">
                              <xsl:if test="Cognome or Nome">
                                <xsl:text>Cognome nome: </xsl:text>
                                <xsl:if test="Cognome">
                                  <span>
                                    <xsl:value-of select="Cognome"/>
                                  </span>
                                </xsl:if>
                                <xsl:text> </xsl:text>
                                <xsl:if test="Nome">
                                  <span>
                                    <xsl:value-of select="Nome"/>
                                  </span>
                                </xsl:if>
                              </xsl:if>
                            </div>
                            <xsl:for-each select="Sede">
                              <div class="headContent">
                                <xsl:if test="Indirizzo">
                                  <xsl:text>Indirizzo: </xsl:text>
                                  <span>
                                    <xsl:value-of select="Indirizzo"/>
                                    <xsl:text> </xsl:text>
                                    <xsl:value-of select="NumeroCivico"/>
                                  </span>
                                </xsl:if>
                              </div>
                              <div class="headContent">
                                <xsl:if test="Comune">
                                  <xsl:text>Comune: </xsl:text>
                                  <span>
                                    <xsl:value-of select="Comune"/>
                                  </span>
                                </xsl:if>
                                <xsl:if test="Provincia">
                                  <xsl:text> Provincia: </xsl:text>
                                  <span>
                                    <xsl:value-of select="Provincia"/>
                                  </span>
                                </xsl:if>
                              </div>
                              <div class="headContent">
                                <xsl:if test="CAP">
                                  <xsl:text>Cap: </xsl:text>
                                  <span>
                                    <xsl:value-of select="CAP"/>
                                  </span>
                                </xsl:if>
                                <xsl:if test="Nazione">
                                  <xsl:text> Nazione: </xsl:text>
                                  <span>
                                    <xsl:value-of select="Nazione"/>
                                  </span>
                                </xsl:if>
                              </div>
                              <div class="headContent">
                                <xsl:if test="$PECDestinatario">
                                  <xsl:text>Pec: </xsl:text>
                                  <span>
                                    <xsl:value-of select="$PECDestinatario"/>
                                  </span>
                                </xsl:if>
                              </div>
                            </xsl:for-each>
                          </xsl:for-each>
                        </xsl:for-each>
                      </div>
                    </td>
                  </tr>
                </table>
              </td>
            </tr>
          </table>
        </xsl:for-each>

        <div style="height:10px"></div>
        <xsl:call-template name="SeparatoreIntestazione"/>

        <xsl:for-each select="$TipoFattura/FatturaElettronicaBody">
          <xsl:variable name="IndiceBody" select="position()"/>
          <!-- Only the first marked line of a body is shown reduced: a body that marks
               several would otherwise mark none or a wrong one. -->
          <xsl:variable name="righeMarcate" select="DatiBeniServizi/DettaglioLinee[AltriDatiGestionali[translate(TipoDato, 'ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz') = 'aswrelstd']]"/>
          <xsl:variable name="posASWRELSTD">
            <xsl:if test="$righeMarcate">
              <xsl:for-each select="DatiBeniServizi/DettaglioLinee">
                <xsl:if test="count(. | $righeMarcate[1]) = 1">
                  <xsl:value-of select="position()"/>
                </xsl:if>
              </xsl:for-each>
            </xsl:if>
          </xsl:variable>

          <xsl:call-template name="TitoloDatiDocumento"/>
          <table class="tbFoglio">
            <thead>
              <tr>
                <th>Tipologia documento</th>
                <th class="perc">Art. 73</th>
                <th>Numero documento</th>
                <th class="data"><xsl:value-of select="$intestazioneDataDocumento"/></th>
                <th>Codice destinatario</th>
              </tr>
            </thead>
            <tbody>
              <tr>
                <td>
                  <xsl:for-each select="DatiGenerali/DatiGeneraliDocumento/TipoDocumento">
                    <xsl:value-of select="."/>
                    <xsl:call-template name="DescrizioneTipoDocumento"/>
                  </xsl:for-each>
                </td>
                <td>
                  <xsl:value-of select="DatiGenerali/DatiGeneraliDocumento/Art73"/>
                </td>
                <td class="textCenter">
                  <xsl:value-of select="DatiGenerali/DatiGeneraliDocumento/Numero"/>
                </td>
                <td class="data">
                  <xsl:if test="DatiGenerali/DatiGeneraliDocumento/Data">
                    <xsl:call-template name="FormatDateIta">
                      <xsl:with-param name="DateTime" select="DatiGenerali/DatiGeneraliDocumento/Data"/>
                    </xsl:call-template>
                  </xsl:if>
                </td>
                <td>
                  <xsl:choose>
                    <xsl:when test="$PECDestinatario">
                      <xsl:text>Indicata PEC</xsl:text>
                    </xsl:when>
                    <xsl:otherwise>
                      <xsl:value-of select="$CodiceDestinatario"/>
                    </xsl:otherwise>
                  </xsl:choose>
                </td>
              </tr>
            </tbody>
          </table>

          <xsl:if test="DatiGenerali/DatiGeneraliDocumento/Causale">
            <div class="separa"></div>
            <table class="tbFoglio">
              <thead>
                <tr>
                  <th>Causale</th>
                </tr>
              </thead>
              <tbody>
                <tr>
                  <td>
                    <xsl:for-each select="DatiGenerali/DatiGeneraliDocumento/Causale">
                      <xsl:value-of select="."/>
                    </xsl:for-each>
                  </td>
                </tr>
              </tbody>
            </table>
          </xsl:if>

          <div class="separa"></div>

          <xsl:choose>
            <xsl:when test="$IsFPRS = 1">
              <table class="tbFoglio">
                <thead>
                  <tr>
                    <th class="title">Descrizione</th>
                    <th class="ximport">Imposta</th>
                    <th class="perc">%IVA</th>
                    <th class="ximport">Prezzo totale</th>
                  </tr>
                </thead>
                <tbody>
                  <xsl:for-each select="DatiBeniServizi">
                    <tr>
                      <td>
                        <xsl:value-of select="Descrizione"/>
                        <xsl:if test="RiferimentoNormativo">
                          <div class="tx-xsmall">
                            <xsl:text>RIF.NORM. </xsl:text>
                            <xsl:value-of select="RiferimentoNormativo"/>
                          </div>
                        </xsl:if>
                      </td>
                      <td class="import">
                        <xsl:if test="DatiIVA/Imposta">
                          <xsl:value-of select="format-number(DatiIVA/Imposta, '###.###.##0,00', 'euro')"/>
                        </xsl:if>
                      </td>
                      <td class="import">
                        <xsl:call-template name="FormatIVA">
                          <xsl:with-param name="Natura" select="Natura"/>
                          <xsl:with-param name="IVA" select="DatiIVA/Aliquota"/>
                        </xsl:call-template>
                      </td>
                      <td class="import">
                        <xsl:if test="Importo">
                          <xsl:value-of select="format-number(Importo, '###.###.##0,00', 'euro')"/>
                        </xsl:if>
                      </td>
                    </tr>
                  </xsl:for-each>
                </tbody>
              </table>
            </xsl:when>

            <xsl:otherwise>
              <xsl:call-template name="TitoloProdotti"/>
              <table class="tbFoglio">
                <thead>
                  <tr>
                    <th width="80">Cod. articolo</th>
                    <th>Descrizione</th>
                    <th class="import2">Quantità</th>
                    <th class="import2">Prezzo unitario</th>
                    <th class="perc2">UM</th>
                    <th class="import2">Sconto o magg.</th>
                    <th class="perc">%IVA</th>
                    <th class="ximport">Prezzo totale</th>
                  </tr>
                </thead>
                <tbody>
                  <xsl:variable name="senzaLinea" select="DatiGenerali/DatiOrdineAcquisto[normalize-space(RiferimentoNumeroLinea) = '']
                      | DatiGenerali/DatiContratto[normalize-space(RiferimentoNumeroLinea) = '']
                      | DatiGenerali/DatiDDT[normalize-space(RiferimentoNumeroLinea) = '']
                      | DatiGenerali/DatiFattureCollegate[normalize-space(RiferimentoNumeroLinea) = '']
                      | DatiGenerali/DatiConvenzione[normalize-space(RiferimentoNumeroLinea) = '']
                      | DatiGenerali/DatiRicezione[normalize-space(RiferimentoNumeroLinea) = '']"/>
                  <xsl:if test="$senzaLinea">
                    <xsl:for-each select="DatiGenerali/DatiOrdineAcquisto[normalize-space(RiferimentoNumeroLinea) = '']">
                      <xsl:call-template name="DatiCorrelati">
                        <xsl:with-param name="Prefix" select="'Vs.Ord. '"/>
                        <xsl:with-param name="IdDocumento" select="IdDocumento"/>
                        <xsl:with-param name="Data" select="Data"/>
                        <xsl:with-param name="CodiceCUP" select="CodiceCUP"/>
                        <xsl:with-param name="CodiceCIG" select="CodiceCIG"/>
                      </xsl:call-template>
                    </xsl:for-each>
                    <xsl:for-each select="DatiGenerali/DatiContratto[normalize-space(RiferimentoNumeroLinea) = '']">
                      <xsl:call-template name="DatiCorrelati">
                        <xsl:with-param name="Prefix" select="'Contratto '"/>
                        <xsl:with-param name="IdDocumento" select="IdDocumento"/>
                        <xsl:with-param name="Data" select="Data"/>
                        <xsl:with-param name="CodiceCUP" select="CodiceCUP"/>
                        <xsl:with-param name="CodiceCIG" select="CodiceCIG"/>
                      </xsl:call-template>
                    </xsl:for-each>
                    <xsl:for-each select="DatiGenerali/DatiConvenzione[normalize-space(RiferimentoNumeroLinea) = '']">
                      <xsl:call-template name="DatiCorrelati">
                        <xsl:with-param name="Prefix" select="'Convenzione '"/>
                        <xsl:with-param name="IdDocumento" select="IdDocumento"/>
                        <xsl:with-param name="Data" select="Data"/>
                        <xsl:with-param name="CodiceCUP" select="CodiceCUP"/>
                        <xsl:with-param name="CodiceCIG" select="CodiceCIG"/>
                      </xsl:call-template>
                    </xsl:for-each>
                    <xsl:for-each select="DatiGenerali/DatiRicezione[normalize-space(RiferimentoNumeroLinea) = '']">
                      <xsl:call-template name="DatiCorrelati">
                        <xsl:with-param name="Prefix" select="'Ricezione '"/>
                        <xsl:with-param name="IdDocumento" select="IdDocumento"/>
                        <xsl:with-param name="Data" select="Data"/>
                        <xsl:with-param name="CodiceCUP" select="CodiceCUP"/>
                        <xsl:with-param name="CodiceCIG" select="CodiceCIG"/>
                      </xsl:call-template>
                    </xsl:for-each>
                    <xsl:for-each select="DatiGenerali/DatiFattureCollegate[normalize-space(RiferimentoNumeroLinea) = '']">
                      <xsl:call-template name="DatiCorrelati">
                        <xsl:with-param name="Prefix" select="'Fatt.Coll. '"/>
                        <xsl:with-param name="IdDocumento" select="IdDocumento"/>
                        <xsl:with-param name="Data" select="Data"/>
                        <xsl:with-param name="CodiceCUP" select="CodiceCUP"/>
                        <xsl:with-param name="CodiceCIG" select="CodiceCIG"/>
                      </xsl:call-template>
                    </xsl:for-each>
                    <xsl:apply-templates select="DatiGenerali/DatiDDT[normalize-space(RiferimentoNumeroLinea) = '']"/>
                    <xsl:call-template name="AltraDescrizioneLinea">
                      <xsl:with-param name="textDescrizione" select="'------------------------'"/>
                    </xsl:call-template>
                  </xsl:if>

                  <xsl:for-each select="DatiBeniServizi/DettaglioLinee">
                    <xsl:apply-templates select=".">
                      <xsl:with-param name="r" select="position()"/>
                      <xsl:with-param name="posASWRELSTD" select="$posASWRELSTD"/>
                      <xsl:with-param name="TipoFattura" select="$TipoFattura"/>
                      <xsl:with-param name="IndiceBody" select="$IndiceBody"/>
                    </xsl:apply-templates>
                  </xsl:for-each>
                </tbody>
              </table>

              <xsl:if test="DatiGenerali/DatiGeneraliDocumento/DatiCassaPrevidenziale">
                <div class="separa"></div>
                <table class="tbFoglio">
                  <thead>
                    <tr>
                      <th class="title">Dati Cassa Previdenziale</th>
                      <th class="import2">Imponibile</th>
                      <th class="perc">%Contr.</th>
                      <th class="perc">Ritenuta</th>
                      <th class="perc">%IVA</th>
                      <th class="ximport">Importo</th>
                    </tr>
                  </thead>
                  <tbody>
                    <xsl:for-each select="DatiGenerali/DatiGeneraliDocumento/DatiCassaPrevidenziale">
                      <tr>
                        <td>
                          <xsl:value-of select="TipoCassa"/>
                          <xsl:choose>
                            <xsl:when test="TipoCassa = ''"/>
                            <xsl:when test="TipoCassa = 'TC01'"> (Cassa Nazionale Previdenza e Assistenza Avvocati e Procuratori legali)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC02'"> (Cassa Previdenza Dottori Commercialisti)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC03'"> (Cassa Previdenza e Assistenza Geometri)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC04'"> (Cassa Nazionale Previdenza e Assistenza Ingegneri e Architetti liberi profess.)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC05'"> (Cassa Nazionale del Notariato)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC06'"> (Cassa Nazionale Previdenza e Assistenza Ragionieri e Periti commerciali)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC07'"> (Ente Nazionale Assistenza Agenti e Rappresentanti di Commercio-ENASARCO)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC08'"> (Ente Nazionale Previdenza e Assistenza Consulenti del Lavoro-ENPACL)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC09'"> (Ente Nazionale Previdenza e Assistenza Medici-ENPAM)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC10'"> (Ente Nazionale Previdenza e Assistenza Farmacisti-ENPAF)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC11'"> (Ente Nazionale Previdenza e Assistenza Veterinari-ENPAV)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC12'"> (Ente Nazionale Previdenza e Assistenza Impiegati dell'Agricoltura-ENPAIA)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC13'"> (Fondo Previdenza Impiegati Imprese di Spedizione e Agenzie Marittime)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC14'"> (Istituto Nazionale Previdenza Giornalisti Italiani-INPGI)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC15'"> (Opera Nazionale Assistenza Orfani Sanitari Italiani-ONAOSI)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC16'"> (Cassa Autonoma Assistenza Integrativa Giornalisti Italiani-CASAGIT)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC17'"> (Ente Previdenza Periti Industriali e Periti Industriali Laureati-EPPI)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC18'"> (Ente Previdenza e Assistenza Pluricategoriale-EPAP)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC19'"> (Ente Nazionale Previdenza e Assistenza Biologi-ENPAB)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC20'"> (Ente Nazionale Previdenza e Assistenza Professione Infermieristica-ENPAPI)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC21'"> (Ente Nazionale Previdenza e Assistenza Psicologi-ENPAP)</xsl:when>
                            <xsl:when test="TipoCassa = 'TC22'"> (INPS)</xsl:when>
                            <xsl:otherwise>
                              <xsl:text> </xsl:text>
                              <span>(!!! codice non previsto !!!)</span>
                            </xsl:otherwise>
                          </xsl:choose>
                        </td>
                        <td class="import">
                          <xsl:if test="ImponibileCassa">
                            <xsl:value-of select="format-number(ImponibileCassa, '###.###.##0,00', 'euro')"/>
                          </xsl:if>
                        </td>
                        <td class="import">
                          <xsl:if test="AlCassa">
                            <xsl:value-of select="format-number(AlCassa, '###.###.##0,00', 'euro')"/>
                          </xsl:if>
                        </td>
                        <td class="Ritenuta">
                          <xsl:value-of select="Ritenuta"/>
                        </td>
                        <td class="import">
                          <xsl:call-template name="FormatIVA">
                            <xsl:with-param name="Natura" select="Natura"/>
                            <xsl:with-param name="IVA" select="AliquotaIVA"/>
                          </xsl:call-template>
                        </td>
                        <td class="import">
                          <xsl:if test="ImportoContributoCassa">
                            <xsl:value-of select="format-number(ImportoContributoCassa, '###.###.##0,00', 'euro')"/>
                          </xsl:if>
                        </td>
                      </tr>
                    </xsl:for-each>
                  </tbody>
                </table>
              </xsl:if>

              <div class="separa"></div>
              <xsl:call-template name="TabellaTitolo">
                <xsl:with-param name="titolo" select="$titoloRiepiloghi"/>
              </xsl:call-template>

              <table class="tbFoglio">
                <thead>
                  <tr>
                    <th colspan="3">esigibilità iva / riferimenti normativi</th>
                    <th class="perc">%IVA</th>
                    <th>Spese accessorie</th>
                    <th class="perc">Arr.</th>
                    <th colspan="2">Totale imponibile</th>
                    <th colspan="2">Totale imposta</th>
                  </tr>
                </thead>
                <tbody>
                  <xsl:for-each select="DatiBeniServizi/DatiRiepilogo[number(ImponibileImporto) = number(ImponibileImporto) and number(ImponibileImporto) != 0]">
                    <tr>
                      <td colspan="3">
                        <xsl:choose>
                          <xsl:when test="EsigibilitaIVA">
                            <span>
                              <xsl:value-of select="EsigibilitaIVA"/>
                              <xsl:choose>
                                <xsl:when test="EsigibilitaIVA = 'I'"> (esigibilità immediata)</xsl:when>
                                <xsl:when test="EsigibilitaIVA = 'D'"> (esigibilità differita)</xsl:when>
                                <xsl:when test="EsigibilitaIVA = 'S'"> (scissione dei pagamenti)</xsl:when>
                                <xsl:otherwise>
                                  <xsl:text> </xsl:text>
                                  <span>(!!! codice non previsto !!!)</span>
                                </xsl:otherwise>
                              </xsl:choose>
                            </span>
                          </xsl:when>
                          <xsl:otherwise>
                            <span>Esigib. non dich. (si presume immediata)</span>
                          </xsl:otherwise>
                        </xsl:choose>
                        <xsl:if test="RiferimentoNormativo">
                          <div class="tx-xsmall">
                            <xsl:value-of select="RiferimentoNormativo"/>
                          </div>
                        </xsl:if>
                      </td>
                      <td class="import">
                        <xsl:call-template name="FormatIVA">
                          <xsl:with-param name="Natura" select="Natura"/>
                          <xsl:with-param name="IVA" select="AliquotaIVA"/>
                        </xsl:call-template>
                      </td>
                      <td class="import">
                        <xsl:if test="SpeseAccessorie">
                          <xsl:value-of select="format-number(SpeseAccessorie, '###.###.##0,00', 'euro')"/>
                        </xsl:if>
                      </td>
                      <td class="import">
                        <xsl:if test="Arrotondamento">
                          <xsl:value-of select="format-number(Arrotondamento, '###.###.##0,00', 'euro')"/>
                        </xsl:if>
                      </td>
                      <td colspan="2" class="import">
                        <xsl:value-of select="format-number(ImponibileImporto, '###.###.##0,00', 'euro')"/>
                      </td>
                      <td colspan="2" class="import">
                        <xsl:if test="Imposta">
                          <xsl:choose>
                            <xsl:when test="number(Imposta) = 0">
                              <xsl:text>0</xsl:text>
                            </xsl:when>
                            <xsl:otherwise>
                              <xsl:value-of select="format-number(Imposta, '###.###.##0,00', 'euro')"/>
                            </xsl:otherwise>
                          </xsl:choose>
                        </xsl:if>
                      </td>
                    </tr>
                  </xsl:for-each>
                  <tr>
                    <th colspan="2">Importo bollo</th>
                    <th colspan="3">Sconto/Maggiorazione</th>
                    <th>Arr.</th>
                    <th colspan="4">Totale documento</th>
                  </tr>
                  <tr>
                    <td colspan="2" class="import">
                      <xsl:if test="DatiGenerali/DatiGeneraliDocumento/DatiBollo/ImportoBollo">
                        <xsl:value-of select="format-number(DatiGenerali/DatiGeneraliDocumento/DatiBollo/ImportoBollo, '###.###.##0,00', 'euro')"/>
                      </xsl:if>
                    </td>
                    <td colspan="3" class="import">
                      <xsl:for-each select="DatiGenerali/DatiGeneraliDocumento/ScontoMaggiorazione">
                        <xsl:call-template name="FormatSconto">
                          <xsl:with-param name="tipo" select="Tipo"/>
                          <xsl:with-param name="percentuale" select="Percentuale"/>
                          <xsl:with-param name="importo" select="Importo"/>
                        </xsl:call-template>
                      </xsl:for-each>
                    </td>
                    <td class="import">
                      <xsl:if test="DatiGenerali/DatiGeneraliDocumento/Arrotondamento">
                        <xsl:value-of select="format-number(DatiGenerali/DatiGeneraliDocumento/Arrotondamento, '###.###.##0,00', 'euro')"/>
                      </xsl:if>
                    </td>
                    <td colspan="4" class="import">
                      <xsl:if test="DatiGenerali/DatiGeneraliDocumento/ImportoTotaleDocumento">
                        <xsl:value-of select="format-number(DatiGenerali/DatiGeneraliDocumento/ImportoTotaleDocumento, '###.###.##0,00', 'euro')"/>
                      </xsl:if>
                    </td>
                  </tr>
                </tbody>
              </table>

              <xsl:if test="DatiGenerali/DatiGeneraliDocumento/DatiRitenuta">
                <div class="separa"></div>
                <xsl:apply-templates select="DatiGenerali/DatiGeneraliDocumento/DatiRitenuta"/>
              </xsl:if>

              <div class="separa"></div>
              <xsl:call-template name="TitoloPagamenti"/>
              <table class="tbFoglio">
                <thead>
                  <tr>
                    <th style="width:200px">Modalità pagamento</th>
                    <th>Dettagli</th>
                    <th style="width:180px">Scadenze</th>
                    <th class="ximport">Importo</th>
                  </tr>
                </thead>
                <tbody>
                  <xsl:for-each select="DatiPagamento">
                    <xsl:for-each select="DettaglioPagamento">
                      <tr>
                        <td>
                          <xsl:value-of select="ModalitaPagamento"/>
                          <xsl:choose>
                            <xsl:when test="ModalitaPagamento = ''"/>
                            <xsl:otherwise>
                              <xsl:text> </xsl:text>
                              <span>
                                <xsl:choose>
                                  <xsl:when test="ModalitaPagamento = 'MP01'">Contanti</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP02'">Assegno</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP03'">Assegno circolare</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP04'">Contanti presso Tesoreria</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP05'">Bonifico</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP06'">Vaglia cambiario</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP07'">Bollettino bancario</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP08'">Carta di pagamento</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP09'">RID</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP10'">RID utenze</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP11'">RID veloce</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP12'">RIBA</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP13'">MAV</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP14'">Quietanza erario</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP15'">Giroconto su conti di contabilità speciale</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP16'">Domiciliazione bancaria</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP17'">Domiciliazione postale</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP18'">Bollettino di c/c postale</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP19'">SEPA Direct Debit</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP20'">SEPA Direct Debit CORE</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP21'">SEPA Direct Debit B2B</xsl:when>
                                  <xsl:when test="ModalitaPagamento = 'MP22'">Trattenuta su somme già riscosse</xsl:when>
                                </xsl:choose>
                              </span>
                            </xsl:otherwise>
                          </xsl:choose>
                          <xsl:if test="OpzDescrizionePagamento">
                            <xsl:text> </xsl:text>
                            <xsl:value-of select="OpzDescrizionePagamento"/>
                          </xsl:if>
                        </td>
                        <td>
                          <xsl:apply-templates select="."/>
                          <xsl:if test="position() != last() and (Beneficiario or IBAN or ABI or CAB or BIC or IstitutoFinanziario or CodUfficioPostale or TitoloQuietanzante or CognomeQuietanzante or NomeQuietanzante or CFQuietanzante or DataLimitePagamentoAnticipato or ScontoPagamentoAnticipato or DataDecorrenzaPenale or PenalitaPagamentiRitardati or CodicePagamento)">
                            <xsl:text>------------------------</xsl:text>
                          </xsl:if>
                        </td>
                        <td>
                          <xsl:choose>
                            <xsl:when test="DataRiferimentoTerminiPagamento">
                              <xsl:text>Data termine </xsl:text>
                              <xsl:call-template name="FormatDateIta">
                                <xsl:with-param name="DateTime" select="DataRiferimentoTerminiPagamento"/>
                              </xsl:call-template>
                              <xsl:if test="GiorniTerminiPagamento">
                                <xsl:text> </xsl:text>
                                <xsl:value-of select="GiorniTerminiPagamento"/>
                                <xsl:text>gg</xsl:text>
                              </xsl:if>
                              <br/>
                            </xsl:when>
                            <xsl:when test="GiorniTerminiPagamento">
                              <xsl:text>Giorni termine </xsl:text>
                              <xsl:value-of select="GiorniTerminiPagamento"/>
                              <br/>
                            </xsl:when>
                          </xsl:choose>
                          <xsl:if test="DataScadenzaPagamento">
                            <xsl:text>Data scadenza </xsl:text>
                            <xsl:call-template name="FormatDateIta">
                              <xsl:with-param name="DateTime" select="DataScadenzaPagamento"/>
                            </xsl:call-template>
                          </xsl:if>
                        </td>
                        <td class="import">
                          <xsl:if test="ImportoPagamento">
                            <xsl:value-of select="format-number(ImportoPagamento, '###.###.##0,00', 'euro')"/>
                          </xsl:if>
                        </td>
                      </tr>
                    </xsl:for-each>
                  </xsl:for-each>
                </tbody>
              </table>

              <div style="height:10px"></div>
              <xsl:if test="OpzRiepilogoIVA">
                <xsl:for-each select="OpzRiepilogoIVA">
                  <div class="tx-xsmall">
                    <xsl:text>* </xsl:text>
                    <xsl:value-of select="."/>
                  </div>
                </xsl:for-each>
                <div style="height:10px"></div>
              </xsl:if>
            </xsl:otherwise>
          </xsl:choose>

          <xsl:if test="Allegati">
            <div class="tx-small">Allegati:</div>
            <ul class="ulAllegati">
              <xsl:for-each select="Allegati">
                <li>
                  <div class="tx-small">
                    <xsl:value-of select="NomeAttachment"/>
                    <xsl:text> </xsl:text>
                    <xsl:value-of select="DescrizioneAttachment"/>
                  </div>
                </li>
              </xsl:for-each>
            </ul>
          </xsl:if>

          <xsl:if test="string($posASWRELSTD) != ''">
            <div class="dtASWRELSTD">
              <xsl:call-template name="MarchioConformita"/>
            </div>
          </xsl:if>
        </xsl:for-each>
      </div>
    </xsl:if>
  </xsl:template>

  <!-- The look, in pieces the Standard sheet replaces. The page's style element is one text:
       a piece that stands for rules starts at its first selector and ends with its last brace,
       a piece that adds rules starts with the line break before them. -->
  <xsl:variable name="famigliaCaratteri">'Segoe UI', Tahoma, Geneva, Verdana, sans-serif</xsl:variable>

  <xsl:template name="StileRiquadri">
    <xsl:text>.tbHeader { width: 800px; border: 2px solid black; }
          .tdHead { width: 50%; height: 91px; border: 1px solid black; }</xsl:text>
  </xsl:template>

  <xsl:template name="StileEtichette">
    <xsl:text>.headerLabel { font-weight: bold; color: #282828; }</xsl:text>
  </xsl:template>

  <xsl:template name="StileAnagrafica"/>

  <xsl:template name="StileTitoli">
    <xsl:text>.tbTitolo th {
            padding-left: 5px;
            padding-right: 5px;
            border: 1px solid black;
            border-bottom: none;
            background-color: LightCyan;
            font-size: x-small;
          }</xsl:text>
  </xsl:template>

  <xsl:template name="StileFoglio">
    <xsl:text>.tbFoglio th {
            padding-left: 5px;
            padding-right: 5px;
            border: 1px solid black;
            background-color: LightGrey;
            font-size: x-small;
          }
          .tbFoglio tbody { border: 1px solid black; }
          .tbFoglio td {
            font-size: small;
            border-left: 1px solid black;
            border-right: 1px solid black;
            border-bottom: none;
          }</xsl:text>
  </xsl:template>

  <xsl:template name="StileNote">
    <xsl:text>.tx-xsmall { font-size: x-small; }</xsl:text>
  </xsl:template>

  <xsl:template name="StileAggiunto"/>

  <!-- The page frame; the root element decides which FatturaPA version is being read. -->
  <xsl:template match="/">
    <html>
      <head>
        <meta http-equiv="X-UA-Compatible" content="IE=edge"/>
        <style type="text/css">
          #fattura-elettronica {
            font-family: <xsl:value-of select="$famigliaCaratteri"/>;
            margin-left: auto;
            margin-right: auto;
            min-width: 800px;
            max-width: 1280px;
            padding: 0;
          }
          #fattura-elettronica div.page { }
          td, th { vertical-align: top; }

          <xsl:call-template name="StileRiquadri"/>
          .tableHead { font-size: smaller; width: 100%; }
          <xsl:call-template name="StileEtichette"/>
          .headContent { margin-left: 10px; margin-bottom: 0px; }<xsl:call-template name="StileAnagrafica"/>
          .mt5 { margin-top: 5px; }
          .headBorder { }

          .tbTitolo { width: 800px; table-layout: fixed; border-collapse: collapse; word-wrap: normal; }
          <xsl:call-template name="StileTitoli"/>

          .tbFoglio { width: 800px; table-layout: fixed; border-collapse: collapse; word-wrap: break-word; }
          <xsl:call-template name="StileFoglio"/>

          .tbFoglio th.title { width: 48%; }
          .tbFoglio th.perc { width: 50px; }
          .tbFoglio th.perc2 { width: 40px; }
          .tbFoglio th.data { width: 80px; }
          .tbFoglio th.import2 { width: 80px; }
          .tbFoglio th.ximport { width: 100px; }
          .tbFoglio th.import { width: 100px; }
          .tbFoglio th .perc { width: 50px; }

          td.import, div.import { text-align: right; }
          td.import2 { text-align: right; }
          td.data { text-align: center; }
          td.textCenter { text-align: center; }
          td.Ritenuta { width: 50px; text-align: center; }
          td.ximport { width: 100px; text-align: right; }
          .ximport2 { width: 100px; text-align: right; }
          .textRight { text-align: right; }
          .textPerc { width: 50px; text-align: right; }
          tr.break { page-break-after: always; }

          <xsl:call-template name="StileNote"/>
          .tx-small { font-size: small; }
          .separa { height: 20px; }
          .ulAllegati { margin-top: 0px; }
          .tbNoBorder {
            width: 800px;
            border-collapse: collapse;
            margin-bottom: 5px;
            font-size: small;
            text-align: center;
          }<xsl:call-template name="StileAggiunto"/>
          <!-- White space alone between instructions is dropped from a stylesheet: the break
               before the element's end has to be spelled out. -->
          <xsl:text>
        </xsl:text>
        </style>
      </head>
      <body>
        <div id="fattura-container">
          <xsl:choose>
            <xsl:when test="d:FatturaElettronicaSemplificata">
              <xsl:call-template name="FatturaElettronica">
                <xsl:with-param name="TipoFattura" select="d:FatturaElettronicaSemplificata"/>
                <xsl:with-param name="IsFPRS" select="1"/>
              </xsl:call-template>
            </xsl:when>
            <xsl:when test="c:FatturaElettronica">
              <xsl:call-template name="FatturaElettronica">
                <xsl:with-param name="TipoFattura" select="c:FatturaElettronica"/>
                <xsl:with-param name="IsFPRS" select="0"/>
              </xsl:call-template>
            </xsl:when>
            <xsl:when test="b:FatturaElettronica">
              <xsl:call-template name="FatturaElettronica">
                <xsl:with-param name="TipoFattura" select="b:FatturaElettronica"/>
                <xsl:with-param name="IsFPRS" select="0"/>
              </xsl:call-template>
            </xsl:when>
            <xsl:otherwise>
              <xsl:call-template name="FatturaElettronica">
                <xsl:with-param name="TipoFattura" select="a:FatturaElettronica"/>
                <xsl:with-param name="IsFPRS" select="0"/>
              </xsl:call-template>
            </xsl:otherwise>
          </xsl:choose>
        </div>
        <xsl:call-template name="PiePagina"/>
      </body>
    </html>
  </xsl:template>

</xsl:stylesheet>
