CREATE TABLE fatture (
  ID INTEGER,
  nomeFile TEXT,
  percorsoFile TEXT,
  fornitore TEXT,
  numeroFattura TEXT,
  dataFattura TEXT,
  cliente TEXT
);
-- One supplier's invoices, and those of a range of dates, are read from the index alone, in
-- the index's order, without touching the table: it holds every column those lists show. The
-- suppliers and their counts come from the same index.
CREATE INDEX fatture_fornitore_data ON fatture (fornitore, dataFattura, ID, numeroFattura);
