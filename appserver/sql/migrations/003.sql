-- Step 3: the filters by example a user saved under a name, per company and
-- form. CRI_FILT holds the criteria in the base form's own text format
-- (platform/controls/SavedFilterText.h), never SQL: the client validates it
-- when loading and sends the values as the record provider's params.
CREATE TABLE GN_FILTR (
  COD_USUA CHAR(8) NOT NULL REFERENCES GN_USUAR (COD_USUA) ON DELETE CASCADE,
  COD_EMPR SMALLINT NOT NULL REFERENCES GN_EMPRE (COD_EMPR) ON DELETE CASCADE,
  NOM_FORM CHAR(40) NOT NULL,
  NOM_FILT CHAR(60) NOT NULL,
  CRI_FILT TEXT NOT NULL,
  ACT_USUA CHAR(8),
  ACT_HORA TIMESTAMP(3),
  PRIMARY KEY (COD_USUA, COD_EMPR, NOM_FORM, NOM_FILT)
)
