CREATE TABLE fatture (
  ID INTEGER,
  nomeFile TEXT,
  percorsoFile TEXT,
  fornitore TEXT,
  numeroFattura TEXT,
  dataFattura TEXT,
  cliente TEXT
);
CREATE INDEX fatture_fornitore ON fatture (fornitore);
