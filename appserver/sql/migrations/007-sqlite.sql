-- Step 7 on SQLite: the rows there are numbered by their rowid once; a row
-- inserted later without an identity (by this server or by another program
-- that does not know the column) takes the next one from GN_IDENT. The
-- counter only grows, so a deleted record's identity is never given again
-- (VACUUM may renumber rowids; the identity stays). An identity is not
-- changed once given.
UPDATE NM_ECOPR SET IDE_ECPR = rowid
;
CREATE UNIQUE INDEX NM_ECOPR_IDENTIDAD ON NM_ECOPR (IDE_ECPR)
;
CREATE TABLE GN_IDENT (
  NOM_TABL CHAR(30) NOT NULL PRIMARY KEY,
  ULT_IDEN INTEGER NOT NULL
)
;
INSERT INTO GN_IDENT (NOM_TABL, ULT_IDEN) SELECT 'NM_ECOPR', COALESCE(MAX(IDE_ECPR), 0) FROM NM_ECOPR
;
CREATE TRIGGER NM_ECOPR_IDENTIDAD AFTER INSERT ON NM_ECOPR WHEN NEW.IDE_ECPR IS NULL
BEGIN
  UPDATE GN_IDENT SET ULT_IDEN = MAX(ULT_IDEN, COALESCE((SELECT MAX(IDE_ECPR) FROM NM_ECOPR), 0)) + 1
    WHERE NOM_TABL = 'NM_ECOPR';
  UPDATE NM_ECOPR SET IDE_ECPR = (SELECT ULT_IDEN FROM GN_IDENT WHERE NOM_TABL = 'NM_ECOPR')
    WHERE rowid = NEW.rowid;
END
;
CREATE TRIGGER NM_ECOPR_IDENTIDAD_FIJA BEFORE UPDATE OF IDE_ECPR ON NM_ECOPR
  WHEN OLD.IDE_ECPR IS NOT NULL AND NEW.IDE_ECPR IS NOT OLD.IDE_ECPR
BEGIN
  SELECT RAISE(ABORT, 'La identidad de un registro de NM_ECOPR no se puede cambiar.');
END
