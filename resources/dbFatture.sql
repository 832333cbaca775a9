CREATE TABLE fatture (
  ID INTEGER,
  nomeFile TEXT,
  percorsoFile TEXT,
  fornitore TEXT,
  numeroFattura TEXT,
  dataFattura TEXT,
  cliente TEXT
);
-- One supplier's invoices, and those of a range of dates, are read without scanning the table;
-- the suppliers and their counts come from the index alone.
CREATE INDEX fatture_fornitore_data ON fatture (fornitore, dataFattura);
