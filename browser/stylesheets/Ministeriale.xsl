<?xml version="1.0"?>
<!--
	The exchange system's presentation of a FatturaPA 1.2 invoice: every field as a labelled item
	under headings, one page for the header and one page per document body. Documents of any
	other version or kind get the page frame with an empty container.
	Values are shown exactly as written: no number formatting, no rounding. Invoice text is
	always written with xsl:value-of, so markup in it arrives as text.
-->
<xsl:stylesheet version="1.1"
	xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
	xmlns:a="http://ivaservizi.agenziaentrate.gov.it/docs/xsd/fatture/v1.2"
	exclude-result-prefixes="a">

	<xsl:output method="html"/>

	<!-- " (dd Mese yyyy)", with " hh:mm:ss" before the parenthesis when the text goes on past
			 the date; the text is cut by position and never checked. -->
	<xsl:template name="FormatDate">
		<xsl:param name="DateTime"/>
		<xsl:variable name="mese" select="substring($DateTime, 6, 2)"/>
		<xsl:text> (</xsl:text>
		<xsl:value-of select="substring($DateTime, 9, 2)"/>
		<xsl:text> </xsl:text>
		<xsl:choose>
			<xsl:when test="$mese = '01' or $mese = '1'">Gennaio</xsl:when>
			<xsl:when test="$mese = '02' or $mese = '2'">Febbraio</xsl:when>
			<xsl:when test="$mese = '03' or $mese = '3'">Marzo</xsl:when>
			<xsl:when test="$mese = '04' or $mese = '4'">Aprile</xsl:when>
			<xsl:when test="$mese = '05' or $mese = '5'">Maggio</xsl:when>
			<xsl:when test="$mese = '06' or $mese = '6'">Giugno</xsl:when>
			<xsl:when test="$mese = '07' or $mese = '7'">Luglio</xsl:when>
			<xsl:when test="$mese = '08' or $mese = '8'">Agosto</xsl:when>
			<xsl:when test="$mese = '09' or $mese = '9'">Settembre</xsl:when>
			<xsl:when test="$mese = '10'">Ottobre</xsl:when>
			<xsl:when test="$mese = '11'">Novembre</xsl:when>
			<xsl:when test="$mese = '12'">Dicembre</xsl:when>
			<xsl:otherwise>Mese non riconosciuto</xsl:otherwise>
		</xsl:choose>
		<xsl:text> </xsl:text>
		<xsl:value-of select="substring($DateTime, 1, 4)"/>
		<xsl:if test="substring($DateTime, 12) != ''">
			<xsl:text> </xsl:text>
			<xsl:value-of select="substring($DateTime, 12, 2)"/>
			<xsl:text>:</xsl:text>
			<xsl:value-of select="substring($DateTime, 15, 2)"/>
			<xsl:text>:</xsl:text>
			<xsl:value-of select="substring($DateTime, 18, 2)"/>
		</xsl:if>
		<xsl:text>)</xsl:text>
	</xsl:template>

	<!-- Stands after a code that its list holds no text for. -->
	<xsl:template name="CodiceNonPrevisto">
		<xsl:text> </xsl:text>
		<span>(!!! codice non previsto !!!)</span>
	</xsl:template>

	<!-- The numbers of the selected elements, the second and later ones after a comma. -->
	<xsl:template name="ElencoNumeri">
		<xsl:param name="numeri"/>
		<xsl:for-each select="$numeri">
			<xsl:if test="position() &gt; 1">
				<xsl:text>, </xsl:text>
			</xsl:if>
			<xsl:value-of select="."/>
		</xsl:for-each>
	</xsl:template>

	<!-- The identity items of a party, from its DatiAnagrafici (the current node). The parties
			 word the tax code and the title differently; the carrier's VAT item needs its country. -->
	<xsl:template name="Anagrafica">
		<xsl:param name="etichettaCodiceFiscale"/>
		<xsl:param name="etichettaTitolo"/>
		<xsl:param name="partitaIva" select="IdFiscaleIVA"/>
		<xsl:if test="$partitaIva">
			<li>Identificativo fiscale ai fini IVA: <span><xsl:value-of select="IdFiscaleIVA/IdPaese"/><xsl:value-of select="IdFiscaleIVA/IdCodice"/></span></li>
		</xsl:if>
		<xsl:if test="CodiceFiscale">
			<li><xsl:value-of select="$etichettaCodiceFiscale"/><xsl:text> </xsl:text><span><xsl:value-of select="CodiceFiscale"/></span></li>
		</xsl:if>
		<xsl:if test="Anagrafica/Denominazione">
			<li>Denominazione: <span><xsl:value-of select="Anagrafica/Denominazione"/></span></li>
		</xsl:if>
		<xsl:if test="Anagrafica/Nome">
			<li>Nome: <span><xsl:value-of select="Anagrafica/Nome"/></span></li>
		</xsl:if>
		<xsl:if test="Anagrafica/Cognome">
			<li>Cognome: <span><xsl:value-of select="Anagrafica/Cognome"/></span></li>
		</xsl:if>
		<xsl:if test="Anagrafica/Titolo">
			<li><xsl:value-of select="$etichettaTitolo"/><xsl:text> </xsl:text><span><xsl:value-of select="Anagrafica/Titolo"/></span></li>
		</xsl:if>
		<xsl:if test="Anagrafica/CodEORI">
			<li>Codice EORI: <span><xsl:value-of select="Anagrafica/CodEORI"/></span></li>
		</xsl:if>
	</xsl:template>

	<!-- The six items of an address (Sede or StabileOrganizzazione, the current node). -->
	<xsl:template name="Indirizzo">
		<ul>
			<xsl:if test="Indirizzo">
				<li>Indirizzo: <span><xsl:value-of select="Indirizzo"/></span></li>
			</xsl:if>
			<xsl:if test="NumeroCivico">
				<li>Numero civico: <span><xsl:value-of select="NumeroCivico"/></span></li>
			</xsl:if>
			<xsl:if test="CAP">
				<li>CAP: <span><xsl:value-of select="CAP"/></span></li>
			</xsl:if>
			<xsl:if test="Comune">
				<li>Comune: <span><xsl:value-of select="Comune"/></span></li>
			</xsl:if>
			<xsl:if test="Provincia">
				<li>Provincia: <span><xsl:value-of select="Provincia"/></span></li>
			</xsl:if>
			<xsl:if test="Nazione">
				<li>Nazione: <span><xsl:value-of select="Nazione"/></span></li>
			</xsl:if>
		</ul>
	</xsl:template>

	<!-- One of the five kinds of reference of a body (orders, contracts, conventions,
			 receptions, linked invoices); nothing when the body has none of that kind. -->
	<xsl:template name="Riferimenti">
		<xsl:param name="riferimenti"/>
		<xsl:param name="sezione"/>
		<xsl:param name="titolo"/>
		<xsl:param name="etichettaId"/>
		<xsl:param name="etichettaData"/>
		<xsl:param name="etichettaNumItem"/>
		<xsl:if test="$riferimenti">
			<div id="{$sezione}">
				<h3><xsl:value-of select="$titolo"/></h3>
				<xsl:for-each select="$riferimenti">
					<ul>
						<xsl:if test="RiferimentoNumeroLinea">
							<li>Numero linea di fattura a cui si riferisce: <span><xsl:call-template name="ElencoNumeri"><xsl:with-param name="numeri" select="RiferimentoNumeroLinea"/></xsl:call-template></span></li>
						</xsl:if>
						<xsl:if test="IdDocumento">
							<li><xsl:value-of select="$etichettaId"/><xsl:text> </xsl:text><span><xsl:value-of select="IdDocumento"/></span></li>
						</xsl:if>
						<xsl:if test="Data">
							<li><xsl:value-of select="$etichettaData"/><xsl:text> </xsl:text><span><xsl:value-of select="Data"/></span><xsl:call-template name="FormatDate"><xsl:with-param name="DateTime" select="Data"/></xsl:call-template></li>
						</xsl:if>
						<xsl:if test="NumItem">
							<li><xsl:value-of select="$etichettaNumItem"/><xsl:text> </xsl:text><span><xsl:value-of select="NumItem"/></span></li>
						</xsl:if>
						<xsl:if test="CodiceCommessaConvenzione">
							<li>Codice commessa/convenzione: <span><xsl:value-of select="CodiceCommessaConvenzione"/></span></li>
						</xsl:if>
						<xsl:if test="CodiceCUP">
							<li>Codice Unitario Progetto (CUP): <span><xsl:value-of select="CodiceCUP"/></span></li>
						</xsl:if>
						<xsl:if test="CodiceCIG">
							<li>Codice Identificativo Gara (CIG): <span><xsl:value-of select="CodiceCIG"/></span></li>
						</xsl:if>
					</ul>
				</xsl:for-each>
			</div>
		</xsl:if>
	</xsl:template>

	<!-- The text of a nature code. A fund, a detail line and a summary entry word the first four
			 codes apart; only the fund lets an empty code pass without the warning. -->
	<xsl:template name="TestoNatura">
		<xsl:param name="codice"/>
		<xsl:param name="uso"/>
		<xsl:choose>
			<xsl:when test="$codice = '' and $uso = 'cassa'"/>
			<xsl:when test="$codice = 'N1' and $uso = 'cassa'"> (escluse ex art. 15)</xsl:when>
			<xsl:when test="$codice = 'N1' and $uso = 'linea'"> (esclusa ex art.15)</xsl:when>
			<xsl:when test="$codice = 'N1'"> (escluse ex art.15)</xsl:when>
			<xsl:when test="$codice = 'N2' and $uso = 'linea'"> (non soggetta)</xsl:when>
			<xsl:when test="$codice = 'N2'"> (non soggette)</xsl:when>
			<xsl:when test="$codice = 'N3' and $uso = 'linea'"> (non imponibile)</xsl:when>
			<xsl:when test="$codice = 'N3'"> (non imponibili)</xsl:when>
			<xsl:when test="$codice = 'N4' and $uso = 'linea'"> (esente)</xsl:when>
			<xsl:when test="$codice = 'N4'"> (esenti)</xsl:when>
			<xsl:when test="$codice = 'N5'"> (regime del margine / IVA non esposta in fattura)</xsl:when>
			<xsl:when test="$codice = 'N6'"> (inversione contabile)</xsl:when>
			<xsl:when test="$codice = 'N7'"> (IVA assolta in altro Stato UE)</xsl:when>
			<xsl:otherwise>
				<xsl:call-template name="CodiceNonPrevisto"/>
			</xsl:otherwise>
		</xsl:choose>
	</xsl:template>

	<!-- The text of a discount or surcharge type, of the document or of a detail line. -->
	<xsl:template name="TestoScontoMaggiorazione">
		<xsl:param name="codice"/>
		<xsl:choose>
			<xsl:when test="$codice = 'SC'"> (sconto)</xsl:when>
			<xsl:when test="$codice = 'MG'"> (maggiorazione)</xsl:when>
			<xsl:otherwise>
				<xsl:call-template name="CodiceNonPrevisto"/>
			</xsl:otherwise>
		</xsl:choose>
	</xsl:template>

	<!-- Closes every page. -->
	<xsl:template name="PiePagina">
		<div class="footer">
			<xsl:text>Versione prodotta con foglio di stile SdI </xsl:text>
			<a href="https://www.fatturapa.gov.it/">www.fatturapa.gov.it</a>
		</div>
	</xsl:template>

	<xsl:template match="/">
		<html>
			<head>
				<meta http-equiv="X-UA-Compatible" content="IE=edge"/>
				<style type="text/css">
#fattura-container { width: 100%; position: relative; }
#fattura-elettronica { font-family: sans-serif; margin-left: auto; margin-right: auto; min-width: 930px; max-width: 1280px; padding: 0; }
#fattura-elettronica h1 { margin: 0; padding: 20px 0 0 0; font-size: 30px; }
#fattura-elettronica h2 { margin: 0; padding: 20px 0 0 0; font-size: 20px; }
#fattura-elettronica h3 { margin: 0; padding: 20px 0 0 0; font-size: 25px; }
#fattura-elettronica h4 { margin: 0; padding: 20px 0 0 0; font-size: 20px; }
#fattura-elettronica h5 { margin: 0; padding: 15px 0 0 0; font-size: 17px; font-style: italic; }
#fattura-elettronica ul { list-style-type: none; margin: 0 !important; padding: 15px 0 0 40px !important; }
#fattura-elettronica ul li span { font-weight: bold; }
#fattura-elettronica div { padding: 0; margin: 0; }
#fattura-elettronica div.versione { font-size: 11px; float: right; color: #777777; }
#fattura-elettronica div.page { background-color: #FFFFFF !important; position: relative; margin: 20px 0 50px 0; padding: 60px; border: 1px solid #CCCCCC; box-shadow: 0 0 10px rgba(0, 0, 0, 0.3); background: url(logo_sdi_trasparente.jpg) 98% 50px no-repeat; }
#fattura-elettronica div.footer { padding: 50px 0 0 0; margin: 0; font-size: 11px; text-align: center; color: #777777; }
</style>
			</head>
			<body>
				<div id="fattura-container">
					<xsl:for-each select="a:FatturaElettronica">
						<xsl:variable name="versione" select="@versione"/>
						<xsl:variable name="lotto" select="count(FatturaElettronicaBody) &gt; 1"/>
						<div id="fattura-elettronica">
							<h1>FATTURA ELETTRONICA</h1>

							<xsl:for-each select="FatturaElettronicaHeader">
								<div class="page">
									<div class="versione">Versione <xsl:value-of select="$versione"/></div>

									<xsl:for-each select="DatiTrasmissione">
										<div id="dati-trasmissione">
											<h3>Dati relativi alla trasmissione</h3>
											<ul>
												<xsl:if test="IdTrasmittente">
													<li>Identificativo del trasmittente: <span><xsl:value-of select="IdTrasmittente/IdPaese"/><xsl:value-of select="IdTrasmittente/IdCodice"/></span></li>
												</xsl:if>
												<xsl:if test="ProgressivoInvio">
													<li>Progressivo di invio: <span><xsl:value-of select="ProgressivoInvio"/></span></li>
												</xsl:if>
												<xsl:if test="FormatoTrasmissione">
													<li>Formato Trasmissione: <span><xsl:value-of select="FormatoTrasmissione"/></span></li>
												</xsl:if>
												<xsl:if test="CodiceDestinatario">
													<li>Codice identificativo destinatario: <span><xsl:value-of select="CodiceDestinatario"/></span></li>
												</xsl:if>
												<xsl:if test="ContattiTrasmittente/Telefono">
													<li>Telefono del trasmittente: <span><xsl:value-of select="ContattiTrasmittente/Telefono"/></span></li>
												</xsl:if>
												<xsl:if test="ContattiTrasmittente/Email">
													<li>E-mail del trasmittente: <span><xsl:value-of select="ContattiTrasmittente/Email"/></span></li>
												</xsl:if>
												<xsl:if test="PECDestinatario">
													<li>Destinatario PEC: <span><xsl:value-of select="PECDestinatario"/></span></li>
												</xsl:if>
											</ul>
										</div>
									</xsl:for-each>

									<xsl:for-each select="CedentePrestatore">
										<div id="cedente">
											<h3>Dati del cedente / prestatore</h3>
											<xsl:for-each select="DatiAnagrafici">
												<h4>Dati anagrafici</h4>
												<ul>
													<xsl:call-template name="Anagrafica">
														<xsl:with-param name="etichettaCodiceFiscale">Codice fiscale:</xsl:with-param>
														<xsl:with-param name="etichettaTitolo">Titolo:</xsl:with-param>
													</xsl:call-template>
													<xsl:if test="AlboProfessionale">
														<li>Albo professionale di appartenenza: <span><xsl:value-of select="AlboProfessionale"/></span></li>
													</xsl:if>
													<xsl:if test="ProvinciaAlbo">
														<li>Provincia di competenza dell'Albo: <span><xsl:value-of select="ProvinciaAlbo"/></span></li>
													</xsl:if>
													<xsl:if test="NumeroIscrizioneAlbo">
														<li>Numero iscrizione all'Albo: <span><xsl:value-of select="NumeroIscrizioneAlbo"/></span></li>
													</xsl:if>
													<xsl:if test="DataIscrizioneAlbo">
														<li>Data iscrizione all'Albo: <span><xsl:value-of select="DataIscrizioneAlbo"/></span><xsl:call-template name="FormatDate"><xsl:with-param name="DateTime" select="DataIscrizioneAlbo"/></xsl:call-template></li>
													</xsl:if>
													<xsl:for-each select="RegimeFiscale">
														<li>Regime fiscale: <span><xsl:value-of select="."/></span>
															<xsl:choose>
																<xsl:when test=". = ''"/>
																<xsl:when test=". = 'RF01'"> (ordinario)</xsl:when>
																<xsl:when test=". = 'RF02'"> (contribuenti minimi)</xsl:when>
																<xsl:when test=". = 'RF03'"> (nuove iniziative produttive) - Non più valido in quanto abrogato dalla legge di stabilità 2015</xsl:when>
																<xsl:when test=". = 'RF04'"> (agricoltura e attività connesse e pesca)</xsl:when>
																<xsl:when test=". = 'RF05'"> (vendita sali e tabacchi)</xsl:when>
																<xsl:when test=". = 'RF06'"> (commercio fiammiferi)</xsl:when>
																<xsl:when test=". = 'RF07'"> (editoria)</xsl:when>
																<xsl:when test=". = 'RF08'"> (gestione servizi telefonia pubblica)</xsl:when>
																<xsl:when test=". = 'RF09'"> (rivendita documenti di trasporto pubblico e di sosta)</xsl:when>
																<xsl:when test=". = 'RF10'"> (intrattenimenti, giochi e altre attività di cui alla tariffa allegata al DPR 640/72)</xsl:when>
																<xsl:when test=". = 'RF11'"> (agenzie viaggi e turismo)</xsl:when>
																<xsl:when test=". = 'RF12'"> (agriturismo)</xsl:when>
																<xsl:when test=". = 'RF13'"> (vendite a domicilio)</xsl:when>
																<xsl:when test=". = 'RF14'"> (rivendita beni usati, oggetti d’arte, d’antiquariato o da collezione)</xsl:when>
																<xsl:when test=". = 'RF15'"> (agenzie di vendite all’asta di oggetti d’arte, antiquariato o da collezione)</xsl:when>
																<xsl:when test=". = 'RF16'"> (IVA per cassa P.A.)</xsl:when>
																<xsl:when test=". = 'RF17'"> (IVA per cassa - art. 32-bis, D.L. 83/2012)</xsl:when>
																<xsl:when test=". = 'RF18'"> (altro)</xsl:when>
																<xsl:when test=". = 'RF19'"> (Regime forfettario)</xsl:when>
																<xsl:otherwise>
																	<xsl:call-template name="CodiceNonPrevisto"/>
																</xsl:otherwise>
															</xsl:choose>
														</li>
													</xsl:for-each>
												</ul>
											</xsl:for-each>
											<xsl:for-each select="Sede">
												<h4>Dati della sede</h4>
												<xsl:call-template name="Indirizzo"/>
											</xsl:for-each>
											<xsl:for-each select="StabileOrganizzazione">
												<h4>Dati della stabile organizzazione</h4>
												<xsl:call-template name="Indirizzo"/>
											</xsl:for-each>
											<xsl:for-each select="IscrizioneREA">
												<h4>Dati di iscrizione nel registro delle imprese</h4>
												<ul>
													<xsl:if test="Ufficio">
														<li>Provincia Ufficio Registro Imprese: <span><xsl:value-of select="Ufficio"/></span></li>
													</xsl:if>
													<xsl:if test="NumeroREA">
														<li>Numero di iscrizione: <span><xsl:value-of select="NumeroREA"/></span></li>
													</xsl:if>
													<xsl:if test="CapitaleSociale">
														<li>Capitale sociale: <span><xsl:value-of select="CapitaleSociale"/></span></li>
													</xsl:if>
													<xsl:for-each select="SocioUnico">
														<li>Numero soci: <span><xsl:value-of select="."/></span>
															<xsl:choose>
																<xsl:when test=". = ''"/>
																<xsl:when test=". = 'SU'"> (socio unico)</xsl:when>
																<xsl:when test=". = 'SM'"> (più soci)</xsl:when>
																<xsl:otherwise>
																	<xsl:call-template name="CodiceNonPrevisto"/>
																</xsl:otherwise>
															</xsl:choose>
														</li>
													</xsl:for-each>
													<xsl:for-each select="StatoLiquidazione">
														<li>Stato di liquidazione: <span><xsl:value-of select="."/></span>
															<xsl:choose>
																<xsl:when test=". = ''"/>
																<xsl:when test=". = 'LS'"> (in liquidazione)</xsl:when>
																<xsl:when test=". = 'LN'"> (non in liquidazione)</xsl:when>
																<xsl:otherwise>
																	<xsl:call-template name="CodiceNonPrevisto"/>
																</xsl:otherwise>
															</xsl:choose>
														</li>
													</xsl:for-each>
												</ul>
											</xsl:for-each>
											<xsl:for-each select="Contatti[Telefono or Fax or Email]">
												<h4>Recapiti</h4>
												<ul>
													<xsl:if test="Telefono">
														<li>Telefono: <span><xsl:value-of select="Telefono"/></span></li>
													</xsl:if>
													<xsl:if test="Fax">
														<li>Fax: <span><xsl:value-of select="Fax"/></span></li>
													</xsl:if>
													<xsl:if test="Email">
														<li>E-mail: <span><xsl:value-of select="Email"/></span></li>
													</xsl:if>
												</ul>
											</xsl:for-each>
											<xsl:if test="RiferimentoAmministrazione">
												<h4>Riferimento amministrativo</h4>
												<ul>
													<li>Riferimento: <span><xsl:value-of select="RiferimentoAmministrazione"/></span></li>
												</ul>
											</xsl:if>
										</div>
									</xsl:for-each>

									<xsl:for-each select="RappresentanteFiscale">
										<div id="rappresentante-fiscale">
											<h3>Dati del rappresentante fiscale del cedente / prestatore</h3>
											<xsl:for-each select="DatiAnagrafici">
												<h4>Dati anagrafici</h4>
												<ul>
													<xsl:call-template name="Anagrafica">
														<xsl:with-param name="etichettaCodiceFiscale">Codice fiscale:</xsl:with-param>
														<xsl:with-param name="etichettaTitolo">Titolo onorifico:</xsl:with-param>
													</xsl:call-template>
												</ul>
											</xsl:for-each>
										</div>
									</xsl:for-each>

									<xsl:for-each select="CessionarioCommittente">
										<div id="cessionario">
											<h3>Dati del cessionario / committente</h3>
											<xsl:for-each select="DatiAnagrafici">
												<h4>Dati anagrafici</h4>
												<ul>
													<xsl:call-template name="Anagrafica">
														<xsl:with-param name="etichettaCodiceFiscale">Codice Fiscale:</xsl:with-param>
														<xsl:with-param name="etichettaTitolo">Titolo onorifico:</xsl:with-param>
													</xsl:call-template>
												</ul>
											</xsl:for-each>
											<xsl:for-each select="Sede">
												<h4>Dati della sede</h4>
												<xsl:call-template name="Indirizzo"/>
											</xsl:for-each>
											<xsl:for-each select="StabileOrganizzazione">
												<h4>Stabile organizzazione del cessionario / committente</h4>
												<xsl:call-template name="Indirizzo"/>
											</xsl:for-each>
											<xsl:for-each select="RappresentanteFiscale">
												<div id="rappresentante-fiscale">
													<h4>Dati del rappresentante fiscale del cessionario / committente</h4>
													<ul>
														<xsl:if test="IdFiscaleIVA">
															<li>Identificativo fiscale ai fini IVA: <span><xsl:value-of select="IdFiscaleIVA/IdPaese"/><xsl:value-of select="IdFiscaleIVA/IdCodice"/></span></li>
														</xsl:if>
														<xsl:if test="Denominazione">
															<li>Denominazione: <span><xsl:value-of select="Denominazione"/></span></li>
														</xsl:if>
														<xsl:if test="Nome">
															<li>Nome: <span><xsl:value-of select="Nome"/></span></li>
														</xsl:if>
														<xsl:if test="Cognome">
															<li>Cognome: <span><xsl:value-of select="Cognome"/></span></li>
														</xsl:if>
													</ul>
												</div>
											</xsl:for-each>
										</div>
									</xsl:for-each>

									<xsl:for-each select="TerzoIntermediarioOSoggettoEmittente">
										<div id="terzointermediario">
											<h3>Dati del terzo intermediario soggetto emittente</h3>
											<xsl:for-each select="DatiAnagrafici">
												<h4>Dati anagrafici</h4>
												<ul>
													<xsl:call-template name="Anagrafica">
														<xsl:with-param name="etichettaCodiceFiscale">Codice Fiscale:</xsl:with-param>
														<xsl:with-param name="etichettaTitolo">Titolo onorifico:</xsl:with-param>
													</xsl:call-template>
												</ul>
											</xsl:for-each>
										</div>
									</xsl:for-each>

									<xsl:for-each select="SoggettoEmittente">
										<div id="soggetto-emittente">
											<h3>Soggetto emittente la fattura</h3>
											<ul>
												<li>Soggetto emittente: <span><xsl:value-of select="."/></span>
													<xsl:choose>
														<xsl:when test=". = ''"/>
														<xsl:when test=". = 'CC'"> (cessionario/committente)</xsl:when>
														<xsl:when test=". = 'TZ'"> (terzo)</xsl:when>
														<xsl:otherwise>
															<xsl:call-template name="CodiceNonPrevisto"/>
														</xsl:otherwise>
													</xsl:choose>
												</li>
											</ul>
										</div>
									</xsl:for-each>

									<xsl:call-template name="PiePagina"/>
								</div>
							</xsl:for-each>

							<xsl:for-each select="FatturaElettronicaBody">
								<xsl:if test="$lotto">
									<h2>Numero documento nel lotto: <xsl:value-of select="position()"/></h2>
								</xsl:if>
								<div class="page">
									<div class="versione">Versione <xsl:value-of select="$versione"/></div>

									<xsl:for-each select="DatiGenerali">
										<div id="dati-generali">
											<xsl:for-each select="DatiGeneraliDocumento">
												<div id="dati-generali-documento">
													<h3>Dati generali del documento</h3>
													<ul>
														<xsl:for-each select="TipoDocumento">
															<li>Tipologia documento: <span><xsl:value-of select="."/></span>
																<xsl:choose>
																	<xsl:when test=". = ''"/>
																	<xsl:when test=". = 'TD01'"> (fattura)</xsl:when>
																	<xsl:when test=". = 'TD02'"> (acconto/anticipo su fattura)</xsl:when>
																	<xsl:when test=". = 'TD03'"> (acconto/anticipo su parcella)</xsl:when>
																	<xsl:when test=". = 'TD04'"> (nota di credito)</xsl:when>
																	<xsl:when test=". = 'TD05'"> (nota di debito)</xsl:when>
																	<xsl:when test=". = 'TD06'"> (parcella)</xsl:when>
																	<xsl:when test=". = 'TD20'"> (autofattura)</xsl:when>
																	<xsl:otherwise>
																		<xsl:call-template name="CodiceNonPrevisto"/>
																	</xsl:otherwise>
																</xsl:choose>
															</li>
														</xsl:for-each>
														<xsl:if test="Divisa">
															<li>Valuta importi: <span><xsl:value-of select="Divisa"/></span></li>
														</xsl:if>
														<xsl:if test="Data">
															<li>Data documento: <span><xsl:value-of select="Data"/></span><xsl:call-template name="FormatDate"><xsl:with-param name="DateTime" select="Data"/></xsl:call-template></li>
														</xsl:if>
														<xsl:if test="Numero">
															<li>Numero documento: <span><xsl:value-of select="Numero"/></span></li>
														</xsl:if>
														<xsl:if test="ImportoTotaleDocumento">
															<li>Importo totale documento: <span><xsl:value-of select="ImportoTotaleDocumento"/></span></li>
														</xsl:if>
														<xsl:if test="Arrotondamento">
															<li>Arrotondamento su Importo totale documento: <span><xsl:value-of select="Arrotondamento"/></span></li>
														</xsl:if>
														<xsl:for-each select="Causale">
															<li>Causale: <span><xsl:value-of select="."/></span></li>
														</xsl:for-each>
														<xsl:if test="Art73">
															<li>Art. 73 DPR 633/72: <span><xsl:value-of select="Art73"/></span></li>
														</xsl:if>
													</ul>

													<xsl:if test="DatiRitenuta">
														<div id="dati-ritenuta">
															<xsl:for-each select="DatiRitenuta">
																<h4>Ritenuta</h4>
																<ul>
																	<xsl:for-each select="TipoRitenuta">
																		<li>Tipologia ritenuta: <span><xsl:value-of select="."/></span>
																			<xsl:choose>
																				<xsl:when test=". = ''"/>
																				<xsl:when test=". = 'RT01'"> (ritenuta persone fisiche)</xsl:when>
																				<xsl:when test=". = 'RT02'"> (ritenuta persone giuridiche)</xsl:when>
																				<xsl:otherwise>
																					<xsl:call-template name="CodiceNonPrevisto"/>
																				</xsl:otherwise>
																			</xsl:choose>
																		</li>
																	</xsl:for-each>
																	<xsl:if test="ImportoRitenuta">
																		<li>Importo ritenuta: <span><xsl:value-of select="ImportoRitenuta"/></span></li>
																	</xsl:if>
																	<xsl:if test="AliquotaRitenuta">
																		<li>Aliquota ritenuta (%): <span><xsl:value-of select="AliquotaRitenuta"/></span></li>
																	</xsl:if>
																	<xsl:for-each select="CausalePagamento">
																		<li>Causale di pagamento: <span><xsl:value-of select="."/></span>
																			<xsl:if test=". != ''"> (decodifica come da modello 770S)</xsl:if>
																		</li>
																	</xsl:for-each>
																</ul>
															</xsl:for-each>
														</div>
													</xsl:if>

													<xsl:if test="DatiBollo">
														<div id="dati-bollo">
															<xsl:for-each select="DatiBollo">
																<h4>Bollo</h4>
																<ul>
																	<xsl:if test="BolloVirtuale">
																		<li>Bollo virtuale: <span><xsl:value-of select="BolloVirtuale"/></span></li>
																	</xsl:if>
																	<xsl:if test="ImportoBollo">
																		<li>Importo bollo: <span><xsl:value-of select="ImportoBollo"/></span></li>
																	</xsl:if>
																</ul>
															</xsl:for-each>
														</div>
													</xsl:if>

													<xsl:if test="DatiCassaPrevidenziale">
														<div id="dati-cassa-previdenziale">
															<h4>Cassa previdenziale</h4>
															<xsl:for-each select="DatiCassaPrevidenziale">
																<ul>
																	<xsl:for-each select="TipoCassa">
																		<li>Tipologia cassa previdenziale: <span><xsl:value-of select="."/></span>
																			<xsl:choose>
																				<xsl:when test=". = ''"/>
																				<xsl:when test=". = 'TC01'"> (Cassa Nazionale Previdenza e Assistenza Avvocati e Procuratori legali)</xsl:when>
																				<xsl:when test=". = 'TC02'"> (Cassa Previdenza Dottori Commercialisti)</xsl:when>
																				<xsl:when test=". = 'TC03'"> (Cassa Previdenza e Assistenza Geometri)</xsl:when>
																				<xsl:when test=". = 'TC04'"> (Cassa Nazionale Previdenza e Assistenza Ingegneri e Architetti liberi profess.)</xsl:when>
																				<xsl:when test=". = 'TC05'"> (Cassa Nazionale del Notariato)</xsl:when>
																				<xsl:when test=". = 'TC06'"> (Cassa Nazionale Previdenza e Assistenza Ragionieri e Periti commerciali)</xsl:when>
																				<xsl:when test=". = 'TC07'"> (Ente Nazionale Assistenza Agenti e Rappresentanti di Commercio-ENASARCO)</xsl:when>
																				<xsl:when test=". = 'TC08'"> (Ente Nazionale Previdenza e Assistenza Consulenti del Lavoro-ENPACL)</xsl:when>
																				<xsl:when test=". = 'TC09'"> (Ente Nazionale Previdenza e Assistenza Medici-ENPAM)</xsl:when>
																				<xsl:when test=". = 'TC10'"> (Ente Nazionale Previdenza e Assistenza Farmacisti-ENPAF)</xsl:when>
																				<xsl:when test=". = 'TC11'"> (Ente Nazionale Previdenza e Assistenza Veterinari-ENPAV)</xsl:when>
																				<xsl:when test=". = 'TC12'"> (Ente Nazionale Previdenza e Assistenza Impiegati dell'Agricoltura-ENPAIA)</xsl:when>
																				<xsl:when test=". = 'TC13'"> (Fondo Previdenza Impiegati Imprese di Spedizione e Agenzie Marittime)</xsl:when>
																				<xsl:when test=". = 'TC14'"> (Istituto Nazionale Previdenza Giornalisti Italiani-INPGI)</xsl:when>
																				<xsl:when test=". = 'TC15'"> (Opera Nazionale Assistenza Orfani Sanitari Italiani-ONAOSI)</xsl:when>
																				<xsl:when test=". = 'TC16'"> (Cassa Autonoma Assistenza Integrativa Giornalisti Italiani-CASAGIT)</xsl:when>
																				<xsl:when test=". = 'TC17'"> (Ente Previdenza Periti Industriali e Periti Industriali Laureati-EPPI)</xsl:when>
																				<xsl:when test=". = 'TC18'"> (Ente Previdenza e Assistenza Pluricategoriale-EPAP)</xsl:when>
																				<xsl:when test=". = 'TC19'"> (Ente Nazionale Previdenza e Assistenza Biologi-ENPAB)</xsl:when>
																				<xsl:when test=". = 'TC20'"> (Ente Nazionale Previdenza e Assistenza Professione Infermieristica-ENPAPI)</xsl:when>
																				<xsl:when test=". = 'TC21'"> (Ente Nazionale Previdenza e Assistenza Psicologi-ENPAP)</xsl:when>
																				<xsl:when test=". = 'TC22'"> (INPS)</xsl:when>
																				<xsl:otherwise>
																					<xsl:call-template name="CodiceNonPrevisto"/>
																				</xsl:otherwise>
																			</xsl:choose>
																		</li>
																	</xsl:for-each>
																	<xsl:if test="AlCassa">
																		<li>Aliquota contributo cassa (%): <span><xsl:value-of select="AlCassa"/></span></li>
																	</xsl:if>
																	<xsl:if test="ImportoContributoCassa">
																		<li>Importo contributo cassa: <span><xsl:value-of select="ImportoContributoCassa"/></span></li>
																	</xsl:if>
																	<xsl:if test="ImponibileCassa">
																		<li>Imponibile previdenziale: <span><xsl:value-of select="ImponibileCassa"/></span></li>
																	</xsl:if>
																	<xsl:if test="AliquotaIVA">
																		<li>Aliquota IVA applicata: <span><xsl:value-of select="AliquotaIVA"/></span></li>
																	</xsl:if>
																	<xsl:if test="Ritenuta">
																		<li>Contributo cassa soggetto a ritenuta: <span><xsl:value-of select="Ritenuta"/></span></li>
																	</xsl:if>
																	<xsl:for-each select="Natura">
																		<li>Tipologia di non imponibilità del contributo: <span><xsl:value-of select="."/></span>
																			<xsl:call-template name="TestoNatura">
																				<xsl:with-param name="codice" select="string(.)"/>
																				<xsl:with-param name="uso" select="'cassa'"/>
																			</xsl:call-template>
																		</li>
																	</xsl:for-each>
																	<xsl:if test="RiferimentoAmministrazione">
																		<li>Riferimento amministrativo / contabile: <span><xsl:value-of select="RiferimentoAmministrazione"/></span></li>
																	</xsl:if>
																</ul>
															</xsl:for-each>
														</div>
													</xsl:if>

													<xsl:if test="ScontoMaggiorazione">
														<h4>Sconto/maggiorazione</h4>
														<div id="dati-sconto-maggiorazione">
															<xsl:for-each select="ScontoMaggiorazione">
																<ul>
																	<xsl:for-each select="Tipo">
																		<li>Tipologia: <span><xsl:value-of select="."/></span>
																			<xsl:call-template name="TestoScontoMaggiorazione">
																				<xsl:with-param name="codice" select="string(.)"/>
																			</xsl:call-template>
																		</li>
																	</xsl:for-each>
																	<xsl:if test="Percentuale">
																		<li>Percentuale: <span><xsl:value-of select="Percentuale"/></span></li>
																	</xsl:if>
																	<xsl:if test="Importo">
																		<li>Importo: <span><xsl:value-of select="Importo"/></span></li>
																	</xsl:if>
																</ul>
															</xsl:for-each>
														</div>
													</xsl:if>
												</div>
											</xsl:for-each>

											<xsl:call-template name="Riferimenti">
												<xsl:with-param name="riferimenti" select="DatiOrdineAcquisto"/>
												<xsl:with-param name="sezione">dati-ordine-acquisto</xsl:with-param>
												<xsl:with-param name="titolo">Dati dell'ordine di acquisto</xsl:with-param>
												<xsl:with-param name="etichettaId">Identificativo ordine di acquisto:</xsl:with-param>
												<xsl:with-param name="etichettaData">Data ordine di acquisto:</xsl:with-param>
												<xsl:with-param name="etichettaNumItem">Numero linea ordine di acquisto:</xsl:with-param>
											</xsl:call-template>
											<xsl:call-template name="Riferimenti">
												<xsl:with-param name="riferimenti" select="DatiContratto"/>
												<xsl:with-param name="sezione">dati-contratto</xsl:with-param>
												<xsl:with-param name="titolo">Dati del contratto</xsl:with-param>
												<xsl:with-param name="etichettaId">Identificativo contratto:</xsl:with-param>
												<xsl:with-param name="etichettaData">Data contratto:</xsl:with-param>
												<xsl:with-param name="etichettaNumItem">Numero linea contratto:</xsl:with-param>
											</xsl:call-template>
											<xsl:call-template name="Riferimenti">
												<xsl:with-param name="riferimenti" select="DatiConvenzione"/>
												<xsl:with-param name="sezione">dati-convenzione</xsl:with-param>
												<xsl:with-param name="titolo">Dati della convenzione</xsl:with-param>
												<xsl:with-param name="etichettaId">Identificativo convenzione:</xsl:with-param>
												<xsl:with-param name="etichettaData">Data convenzione:</xsl:with-param>
												<xsl:with-param name="etichettaNumItem">Numero linea convenzione:</xsl:with-param>
											</xsl:call-template>
											<xsl:call-template name="Riferimenti">
												<xsl:with-param name="riferimenti" select="DatiRicezione"/>
												<xsl:with-param name="sezione">dati-ricezione</xsl:with-param>
												<xsl:with-param name="titolo">Dati della ricezione</xsl:with-param>
												<xsl:with-param name="etichettaId">Identificativo ricezione:</xsl:with-param>
												<xsl:with-param name="etichettaData">Data ricezione:</xsl:with-param>
												<xsl:with-param name="etichettaNumItem">Numero linea ricezione:</xsl:with-param>
											</xsl:call-template>
											<xsl:call-template name="Riferimenti">
												<xsl:with-param name="riferimenti" select="DatiFattureCollegate"/>
												<xsl:with-param name="sezione">dati-fatture-collegate</xsl:with-param>
												<xsl:with-param name="titolo">Dati della fattura collegata</xsl:with-param>
												<xsl:with-param name="etichettaId">Identificativo fattura collegata:</xsl:with-param>
												<xsl:with-param name="etichettaData">Data fattura collegata:</xsl:with-param>
												<xsl:with-param name="etichettaNumItem">Numero linea fattura collegata:</xsl:with-param>
											</xsl:call-template>

											<xsl:if test="DatiSAL">
												<div id="dati-sal">
													<h3>Stato avanzamento lavori</h3>
													<ul>
														<li>Numero fase avanzamento: <span><xsl:call-template name="ElencoNumeri"><xsl:with-param name="numeri" select="DatiSAL/RiferimentoFase"/></xsl:call-template></span></li>
													</ul>
												</div>
											</xsl:if>

											<xsl:if test="DatiDDT">
												<div id="dati-ddt">
													<h3>Dati del documento di trasporto</h3>
													<xsl:for-each select="DatiDDT">
														<ul>
															<xsl:if test="NumeroDDT">
																<li>Numero DDT: <span><xsl:value-of select="NumeroDDT"/></span></li>
															</xsl:if>
															<xsl:if test="DataDDT">
																<li>Data DDT: <span><xsl:value-of select="DataDDT"/></span><xsl:call-template name="FormatDate"><xsl:with-param name="DateTime" select="DataDDT"/></xsl:call-template></li>
															</xsl:if>
															<xsl:if test="RiferimentoNumeroLinea">
																<li>Numero linea di fattura a cui si riferisce: <span><xsl:call-template name="ElencoNumeri"><xsl:with-param name="numeri" select="RiferimentoNumeroLinea"/></xsl:call-template></span></li>
															</xsl:if>
														</ul>
													</xsl:for-each>
												</div>
											</xsl:if>

											<xsl:for-each select="DatiTrasporto">
												<div id="dati-trasporto">
													<h3>Dati relativi al trasporto</h3>
													<xsl:for-each select="DatiAnagraficiVettore">
														<h4>Dati del vettore</h4>
														<ul>
															<xsl:call-template name="Anagrafica">
																<xsl:with-param name="etichettaCodiceFiscale">Codice Fiscale:</xsl:with-param>
																<xsl:with-param name="etichettaTitolo">Titolo onorifico:</xsl:with-param>
																<xsl:with-param name="partitaIva" select="IdFiscaleIVA/IdPaese"/>
															</xsl:call-template>
															<xsl:if test="NumeroLicenzaGuida">
																<li>Numero licenza di guida: <span><xsl:value-of select="NumeroLicenzaGuida"/></span></li>
															</xsl:if>
														</ul>
													</xsl:for-each>
													<xsl:if test="MezzoTrasporto or CausaleTrasporto or NumeroColli or Descrizione or UnitaMisuraPeso or PesoLordo or PesoNetto or DataOraRitiro or DataInizioTrasporto or TipoResa or IndirizzoResa">
														<h4>Altri dati</h4>
														<ul>
															<xsl:if test="MezzoTrasporto">
																<li>Mezzo di trasporto: <span><xsl:value-of select="MezzoTrasporto"/></span></li>
															</xsl:if>
															<xsl:if test="CausaleTrasporto">
																<li>Causale trasporto: <span><xsl:value-of select="CausaleTrasporto"/></span></li>
															</xsl:if>
															<xsl:if test="NumeroColli">
																<li>Numero colli trasportati: <span><xsl:value-of select="NumeroColli"/></span></li>
															</xsl:if>
															<xsl:if test="Descrizione">
																<li>Descrizione beni trasportati: <span><xsl:value-of select="Descrizione"/></span></li>
															</xsl:if>
															<xsl:if test="UnitaMisuraPeso">
																<li>Unità di misura del peso merce: <span><xsl:value-of select="UnitaMisuraPeso"/></span></li>
															</xsl:if>
															<xsl:if test="PesoLordo">
																<li>Peso lordo: <span><xsl:value-of select="PesoLordo"/></span></li>
															</xsl:if>
															<xsl:if test="PesoNetto">
																<li>Peso netto: <span><xsl:value-of select="PesoNetto"/></span></li>
															</xsl:if>
															<xsl:if test="DataOraRitiro">
																<li>Data e ora ritiro merce: <span><xsl:value-of select="DataOraRitiro"/></span><xsl:call-template name="FormatDate"><xsl:with-param name="DateTime" select="DataOraRitiro"/></xsl:call-template></li>
															</xsl:if>
															<xsl:if test="DataInizioTrasporto">
																<li>Data inizio trasporto: <span><xsl:value-of select="DataInizioTrasporto"/></span><xsl:call-template name="FormatDate"><xsl:with-param name="DateTime" select="DataInizioTrasporto"/></xsl:call-template></li>
															</xsl:if>
															<xsl:if test="TipoResa">
																<li>Tipologia di resa: <span><xsl:value-of select="TipoResa"/></span> (codifica secondo standard ICC)</li>
															</xsl:if>
															<xsl:for-each select="IndirizzoResa">
																<xsl:if test="Indirizzo">
																	<li>Indirizzo di resa: <span><xsl:value-of select="Indirizzo"/></span></li>
																</xsl:if>
																<xsl:if test="NumeroCivico">
																	<li>Numero civico indirizzo di resa: <span><xsl:value-of select="NumeroCivico"/></span></li>
																</xsl:if>
																<xsl:if test="CAP">
																	<li>CAP indirizzo di resa: <span><xsl:value-of select="CAP"/></span></li>
																</xsl:if>
																<xsl:if test="Comune">
																	<li>Comune di resa: <span><xsl:value-of select="Comune"/></span></li>
																</xsl:if>
																<xsl:if test="Provincia">
																	<li>Provincia di resa: <span><xsl:value-of select="Provincia"/></span></li>
																</xsl:if>
																<xsl:if test="Nazione">
																	<li>Nazione di resa: <span><xsl:value-of select="Nazione"/></span></li>
																</xsl:if>
															</xsl:for-each>
														</ul>
													</xsl:if>
												</div>
											</xsl:for-each>

											<xsl:for-each select="FatturaPrincipale">
												<div id="fattura-principale">
													<h3>Dati relativi alla fattura principale</h3>
													<ul>
														<xsl:if test="NumeroFatturaPrincipale">
															<li>Numero fattura principale: <span><xsl:value-of select="NumeroFatturaPrincipale"/></span></li>
														</xsl:if>
														<xsl:if test="DataFatturaPrincipale">
															<li>Data fattura principale: <span><xsl:value-of select="DataFatturaPrincipale"/></span><xsl:call-template name="FormatDate"><xsl:with-param name="DateTime" select="DataFatturaPrincipale"/></xsl:call-template></li>
														</xsl:if>
													</ul>
												</div>
											</xsl:for-each>
										</div>
									</xsl:for-each>

									<xsl:for-each select="DatiBeniServizi">
										<div id="dati-dettaglio-linee">
											<xsl:if test="DettaglioLinee">
												<div id="righe">
													<h3>Dati relativi alle linee di dettaglio della fornitura</h3>
													<xsl:for-each select="DettaglioLinee">
														<h5>Nr. linea: <xsl:value-of select="NumeroLinea"/></h5>
														<ul>
															<xsl:for-each select="TipoCessionePrestazione">
																<li>Tipo cessione/prestazione: <span><xsl:value-of select="."/></span>
																	<xsl:choose>
																		<xsl:when test=". = 'SC'"> (sconto)</xsl:when>
																		<xsl:when test=". = 'PR'"> (premio)</xsl:when>
																		<xsl:when test=". = 'AB'"> (abbuono)</xsl:when>
																		<xsl:when test=". = 'AC'"> (spesa accessoria)</xsl:when>
																		<xsl:otherwise>
																			<xsl:call-template name="CodiceNonPrevisto"/>
																		</xsl:otherwise>
																	</xsl:choose>
																</li>
															</xsl:for-each>
															<xsl:if test="CodiceArticolo">
																<li>
																	<h5>Codifica articolo</h5>
																	<xsl:for-each select="CodiceArticolo">
																		<ul>
																			<xsl:if test="CodiceTipo">
																				<li>Tipo: <span><xsl:value-of select="CodiceTipo"/></span></li>
																			</xsl:if>
																			<xsl:if test="CodiceValore">
																				<li>Valore: <span><xsl:value-of select="CodiceValore"/></span></li>
																			</xsl:if>
																		</ul>
																	</xsl:for-each>
																</li>
															</xsl:if>
															<xsl:if test="Descrizione">
																<li>Descrizione bene/servizio: <span><xsl:value-of select="Descrizione"/></span></li>
															</xsl:if>
															<xsl:if test="Quantita">
																<li>Quantità: <span><xsl:value-of select="Quantita"/></span></li>
															</xsl:if>
															<xsl:if test="UnitaMisura">
																<li>Unità di misura: <span><xsl:value-of select="UnitaMisura"/></span></li>
															</xsl:if>
															<xsl:if test="DataInizioPeriodo">
																<li>Data inizio periodo di riferimento: <span><xsl:value-of select="DataInizioPeriodo"/></span><xsl:call-template name="FormatDate"><xsl:with-param name="DateTime" select="DataInizioPeriodo"/></xsl:call-template></li>
															</xsl:if>
															<xsl:if test="DataFinePeriodo">
																<li>Data fine periodo di riferimento: <span><xsl:value-of select="DataFinePeriodo"/></span><xsl:call-template name="FormatDate"><xsl:with-param name="DateTime" select="DataFinePeriodo"/></xsl:call-template></li>
															</xsl:if>
															<xsl:if test="PrezzoUnitario">
																<li>Valore unitario: <span><xsl:value-of select="PrezzoUnitario"/></span></li>
															</xsl:if>
															<xsl:if test="ScontoMaggiorazione">
																<li>
																	<h5>Sconto/Maggiorazione</h5>
																	<xsl:for-each select="ScontoMaggiorazione">
																		<ul>
																			<xsl:for-each select="Tipo">
																				<li>Tipo: <span><xsl:value-of select="."/></span>
																					<xsl:call-template name="TestoScontoMaggiorazione">
																						<xsl:with-param name="codice" select="string(.)"/>
																					</xsl:call-template>
																				</li>
																			</xsl:for-each>
																			<xsl:if test="Percentuale">
																				<li>Percentuale (%): <span><xsl:value-of select="Percentuale"/></span></li>
																			</xsl:if>
																			<xsl:if test="Importo">
																				<li>Importo: <span><xsl:value-of select="Importo"/></span></li>
																			</xsl:if>
																		</ul>
																	</xsl:for-each>
																</li>
															</xsl:if>
															<xsl:if test="PrezzoTotale">
																<li>Valore totale: <span><xsl:value-of select="PrezzoTotale"/></span></li>
															</xsl:if>
															<xsl:if test="AliquotaIVA">
																<li>IVA (%): <span><xsl:value-of select="AliquotaIVA"/></span></li>
															</xsl:if>
															<xsl:if test="Ritenuta">
																<li>Soggetta a ritenuta: <span><xsl:value-of select="Ritenuta"/></span></li>
															</xsl:if>
															<xsl:for-each select="Natura">
																<li>Natura operazione: <span><xsl:value-of select="."/></span>
																	<xsl:call-template name="TestoNatura">
																		<xsl:with-param name="codice" select="string(.)"/>
																		<xsl:with-param name="uso" select="'linea'"/>
																	</xsl:call-template>
																</li>
															</xsl:for-each>
															<xsl:if test="RiferimentoAmministrazione">
																<li>Riferimento amministrativo/contabile: <span><xsl:value-of select="RiferimentoAmministrazione"/></span></li>
															</xsl:if>
															<xsl:if test="AltriDatiGestionali">
																<li>
																	<h5>Altri dati gestionali</h5>
																	<xsl:for-each select="AltriDatiGestionali">
																		<ul>
																			<xsl:if test="TipoDato">
																				<li>Tipo dato: <span><xsl:value-of select="TipoDato"/></span></li>
																			</xsl:if>
																			<xsl:if test="RiferimentoTesto">
																				<li>Valore testo: <span><xsl:value-of select="RiferimentoTesto"/></span></li>
																			</xsl:if>
																			<xsl:if test="RiferimentoNumero">
																				<li>Valore numerico: <span><xsl:value-of select="RiferimentoNumero"/></span></li>
																			</xsl:if>
																			<xsl:if test="RiferimentoData">
																				<li>Valore data: <span><xsl:value-of select="RiferimentoData"/></span><xsl:call-template name="FormatDate"><xsl:with-param name="DateTime" select="RiferimentoData"/></xsl:call-template></li>
																			</xsl:if>
																		</ul>
																	</xsl:for-each>
																</li>
															</xsl:if>
														</ul>
													</xsl:for-each>
												</div>
											</xsl:if>

											<xsl:if test="DatiRiepilogo">
												<div id="riepilogo-aliquote-nature">
													<h3>Dati di riepilogo per aliquota IVA e natura</h3>
													<xsl:for-each select="DatiRiepilogo">
														<ul>
															<xsl:if test="AliquotaIVA">
																<li>Aliquota IVA (%): <span><xsl:value-of select="AliquotaIVA"/></span></li>
															</xsl:if>
															<xsl:for-each select="Natura">
																<li>Natura operazioni: <span><xsl:value-of select="."/></span>
																	<xsl:call-template name="TestoNatura">
																		<xsl:with-param name="codice" select="string(.)"/>
																		<xsl:with-param name="uso" select="'riepilogo'"/>
																	</xsl:call-template>
																</li>
															</xsl:for-each>
															<xsl:if test="SpeseAccessorie">
																<li>Spese accessorie: <span><xsl:value-of select="SpeseAccessorie"/></span></li>
															</xsl:if>
															<xsl:if test="Arrotondamento">
																<li>Arrotondamento: <span><xsl:value-of select="Arrotondamento"/></span></li>
															</xsl:if>
															<xsl:if test="ImponibileImporto">
																<li>Totale imponibile/importo: <span><xsl:value-of select="ImponibileImporto"/></span></li>
															</xsl:if>
															<xsl:if test="Imposta">
																<li>Totale imposta: <span><xsl:value-of select="Imposta"/></span></li>
															</xsl:if>
															<xsl:for-each select="EsigibilitaIVA">
																<li>Esigibilità IVA: <span><xsl:value-of select="."/></span>
																	<xsl:choose>
																		<xsl:when test=". = 'I'"> (esigibilità immediata)</xsl:when>
																		<xsl:when test=". = 'D'"> (esigibilità differita)</xsl:when>
																		<xsl:when test=". = 'S'"> (scissione dei pagamenti)</xsl:when>
																		<xsl:otherwise>
																			<xsl:call-template name="CodiceNonPrevisto"/>
																		</xsl:otherwise>
																	</xsl:choose>
																</li>
															</xsl:for-each>
															<xsl:if test="RiferimentoNormativo">
																<li>Riferimento normativo: <span><xsl:value-of select="RiferimentoNormativo"/></span></li>
															</xsl:if>
														</ul>
													</xsl:for-each>
												</div>
											</xsl:if>
										</div>
									</xsl:for-each>

									<xsl:for-each select="DatiVeicoli">
										<div id="dati-veicoli">
											<h3>Dati Veicoli ex art. 38 dl 331/1993</h3>
											<ul>
												<xsl:if test="Data">
													<li>Data prima immatricolazione / iscrizione PR: <span><xsl:value-of select="Data"/></span><xsl:call-template name="FormatDate"><xsl:with-param name="DateTime" select="Data"/></xsl:call-template></li>
												</xsl:if>
												<xsl:if test="TotalePercorso">
													<li>Totale percorso: <span><xsl:value-of select="TotalePercorso"/></span></li>
												</xsl:if>
											</ul>
										</div>
									</xsl:for-each>

									<xsl:if test="DatiPagamento">
										<div id="dati-pagamento-condizioni">
											<h3>Dati relativi al pagamento</h3>
											<xsl:for-each select="DatiPagamento">
												<ul>
													<xsl:for-each select="CondizioniPagamento">
														<li>Condizioni di pagamento: <span><xsl:value-of select="."/></span>
															<xsl:choose>
																<xsl:when test=". = ''"/>
																<xsl:when test=". = 'TP01'"> (pagamento a rate)</xsl:when>
																<xsl:when test=". = 'TP02'"> (pagamento completo)</xsl:when>
																<xsl:when test=". = 'TP03'"> (anticipo)</xsl:when>
																<xsl:otherwise>
																	<xsl:call-template name="CodiceNonPrevisto"/>
																</xsl:otherwise>
															</xsl:choose>
														</li>
													</xsl:for-each>
												</ul>
												<xsl:if test="DettaglioPagamento">
													<h5>Dettaglio pagamento</h5>
													<xsl:for-each select="DettaglioPagamento">
														<ul>
															<xsl:if test="Beneficiario">
																<li>Beneficiario del pagamento: <span><xsl:value-of select="Beneficiario"/></span></li>
															</xsl:if>
															<xsl:for-each select="ModalitaPagamento">
																<li>Modalità: <span><xsl:value-of select="."/></span>
																	<xsl:choose>
																		<xsl:when test=". = ''"/>
																		<xsl:when test=". = 'MP01'"> (contanti)</xsl:when>
																		<xsl:when test=". = 'MP02'"> (assegno)</xsl:when>
																		<xsl:when test=". = 'MP03'"> (assegno circolare)</xsl:when>
																		<xsl:when test=". = 'MP04'"> (contanti presso Tesoreria)</xsl:when>
																		<xsl:when test=". = 'MP05'"> (bonifico)</xsl:when>
																		<xsl:when test=". = 'MP06'"> (vaglia cambiario)</xsl:when>
																		<xsl:when test=". = 'MP07'"> (bollettino bancario)</xsl:when>
																		<xsl:when test=". = 'MP08'"> (carta di pagamento)</xsl:when>
																		<xsl:when test=". = 'MP09'"> (RID)</xsl:when>
																		<xsl:when test=". = 'MP10'"> (RID utenze)</xsl:when>
																		<xsl:when test=". = 'MP11'"> (RID veloce)</xsl:when>
																		<xsl:when test=". = 'MP12'"> (RIBA)</xsl:when>
																		<xsl:when test=". = 'MP13'"> (MAV)</xsl:when>
																		<xsl:when test=". = 'MP14'"> (quietanza erario)</xsl:when>
																		<xsl:when test=". = 'MP15'"> (giroconto su conti di contabilità speciale)</xsl:when>
																		<xsl:when test=". = 'MP16'"> (domiciliazione bancaria)</xsl:when>
																		<xsl:when test=". = 'MP17'"> (domiciliazione postale)</xsl:when>
																		<xsl:when test=". = 'MP18'"> (bollettino di c/c postale)</xsl:when>
																		<xsl:when test=". = 'MP19'"> (SEPA Direct Debit)</xsl:when>
																		<xsl:when test=". = 'MP20'"> (SEPA Direct Debit CORE)</xsl:when>
																		<xsl:when test=". = 'MP21'"> (SEPA Direct Debit B2B)</xsl:when>
																		<xsl:when test=". = 'MP22'"> (Trattenuta su somme già riscosse)</xsl:when>
																		<xsl:otherwise>
																			<xsl:call-template name="CodiceNonPrevisto"/>
																		</xsl:otherwise>
																	</xsl:choose>
																</li>
															</xsl:for-each>
															<xsl:if test="DataRiferimentoTerminiPagamento">
																<li>Decorrenza termini di pagamento: <span><xsl:value-of select="DataRiferimentoTerminiPagamento"/></span><xsl:call-template name="FormatDate"><xsl:with-param name="DateTime" select="DataRiferimentoTerminiPagamento"/></xsl:call-template></li>
															</xsl:if>
															<xsl:if test="GiorniTerminiPagamento">
																<li>Termini di pagamento (in giorni): <span><xsl:value-of select="GiorniTerminiPagamento"/></span></li>
															</xsl:if>
															<xsl:if test="DataScadenzaPagamento">
																<li>Data scadenza pagamento: <span><xsl:value-of select="DataScadenzaPagamento"/></span><xsl:call-template name="FormatDate"><xsl:with-param name="DateTime" select="DataScadenzaPagamento"/></xsl:call-template></li>
															</xsl:if>
															<xsl:if test="ImportoPagamento">
																<li>Importo: <span><xsl:value-of select="ImportoPagamento"/></span></li>
															</xsl:if>
															<xsl:if test="CodUfficioPostale">
																<li>Codice Ufficio Postale: <span><xsl:value-of select="CodUfficioPostale"/></span></li>
															</xsl:if>
															<xsl:if test="CognomeQuietanzante">
																<li>Cognome del quietanzante: <span><xsl:value-of select="CognomeQuietanzante"/></span></li>
															</xsl:if>
															<xsl:if test="NomeQuietanzante">
																<li>Nome del quietanzante: <span><xsl:value-of select="NomeQuietanzante"/></span></li>
															</xsl:if>
															<xsl:if test="CFQuietanzante">
																<li>CF del quietanzante: <span><xsl:value-of select="CFQuietanzante"/></span></li>
															</xsl:if>
															<xsl:if test="TitoloQuietanzante">
																<li>Titolo del quietanzante: <span><xsl:value-of select="TitoloQuietanzante"/></span></li>
															</xsl:if>
															<xsl:if test="IstitutoFinanziario">
																<li>Istituto finanziario: <span><xsl:value-of select="IstitutoFinanziario"/></span></li>
															</xsl:if>
															<xsl:if test="IBAN">
																<li>Codice IBAN: <span><xsl:value-of select="IBAN"/></span></li>
															</xsl:if>
															<xsl:if test="ABI">
																<li>Codice ABI: <span><xsl:value-of select="ABI"/></span></li>
															</xsl:if>
															<xsl:if test="CAB">
																<li>Codice CAB: <span><xsl:value-of select="CAB"/></span></li>
															</xsl:if>
															<xsl:if test="BIC">
																<li>Codice BIC: <span><xsl:value-of select="BIC"/></span></li>
															</xsl:if>
															<xsl:if test="ScontoPagamentoAnticipato">
																<li>Sconto per pagamento anticipato: <span><xsl:value-of select="ScontoPagamentoAnticipato"/></span></li>
															</xsl:if>
															<xsl:if test="DataLimitePagamentoAnticipato">
																<li>Data limite per il pagamento anticipato: <span><xsl:value-of select="DataLimitePagamentoAnticipato"/></span><xsl:call-template name="FormatDate"><xsl:with-param name="DateTime" select="DataLimitePagamentoAnticipato"/></xsl:call-template></li>
															</xsl:if>
															<xsl:if test="PenalitaPagamentiRitardati">
																<li>Penale per ritardato pagamento: <span><xsl:value-of select="PenalitaPagamentiRitardati"/></span></li>
															</xsl:if>
															<xsl:if test="DataDecorrenzaPenale">
																<li>Data di decorrenza della penale: <span><xsl:value-of select="DataDecorrenzaPenale"/></span><xsl:call-template name="FormatDate"><xsl:with-param name="DateTime" select="DataDecorrenzaPenale"/></xsl:call-template></li>
															</xsl:if>
															<xsl:if test="CodicePagamento">
																<li>Codice pagamento: <span><xsl:value-of select="CodicePagamento"/></span></li>
															</xsl:if>
														</ul>
													</xsl:for-each>
												</xsl:if>
											</xsl:for-each>
										</div>
									</xsl:if>

									<xsl:if test="Allegati">
										<div id="allegati">
											<h3>Dati relativi agli allegati</h3>
											<xsl:for-each select="Allegati">
												<ul>
													<xsl:if test="NomeAttachment">
														<li>Nome dell'allegato: <span><xsl:value-of select="NomeAttachment"/></span></li>
													</xsl:if>
													<xsl:if test="AlgoritmoCompressione">
														<li>Algoritmo di compressione: <span><xsl:value-of select="AlgoritmoCompressione"/></span></li>
													</xsl:if>
													<xsl:if test="FormatoAttachment">
														<li>Formato: <span><xsl:value-of select="FormatoAttachment"/></span></li>
													</xsl:if>
													<xsl:if test="DescrizioneAttachment">
														<li>Descrizione: <span><xsl:value-of select="DescrizioneAttachment"/></span></li>
													</xsl:if>
												</ul>
											</xsl:for-each>
										</div>
									</xsl:if>

									<xsl:call-template name="PiePagina"/>
								</div>
							</xsl:for-each>
						</div>
					</xsl:for-each>
				</div>
			</body>
		</html>
	</xsl:template>
</xsl:stylesheet>