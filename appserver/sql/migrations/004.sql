-- Step 4: the layouts a company gave its listings in the report designer,
-- one per company and report. DIS_REPO holds the layout in the report
-- engine's template format (platform/reports/core/TEMPLATE-FILE.md):
-- positions, texts and references to the report's own fields and
-- variables, never code. ACT_USUA and ACT_HORA: who saved it, and when.
CREATE TABLE GN_DISRE (
  COD_EMPR SMALLINT NOT NULL REFERENCES GN_EMPRE (COD_EMPR) ON DELETE CASCADE,
  NOM_REPO CHAR(60) NOT NULL,
  DIS_REPO TEXT NOT NULL,
  ACT_USUA CHAR(8),
  ACT_HORA TIMESTAMP(3),
  PRIMARY KEY (COD_EMPR, NOM_REPO)
)
