-- Step 8 on SQLite: the triggers that write the history. GN_HISES holds,
-- inside a write transaction of this server only, the signed-in user (and
-- the import's batch) that the triggers record; the server empties it
-- before it commits, so that no other connection ever sees a row. A write
-- of another program finds it empty and is recorded as "(otro programa)".
-- The triggers call only SQLite's own functions, so that every program
-- that writes the file (the sqlite3 shell too) still can.
CREATE TABLE GN_HISES (
  UNI_HISE INTEGER NOT NULL PRIMARY KEY CHECK (UNI_HISE = 1),
  USU_HISE VARCHAR(63) NOT NULL,
  LOT_HISE VARCHAR(40)
)
;
-- A new record takes its identity in NM_ECOPR_IDENTIDAD, which may run
-- before or after its history: the history reads it from the row, or
-- reckons it as that trigger does.
CREATE TRIGGER NM_ECOPR_HISTORIA_ALTA AFTER INSERT ON NM_ECOPR
BEGIN
  INSERT INTO GN_HISTO (TAB_HIST, COD_EMPR, IDE_REGI, LLA_ANTE, LLA_DESP, OPE_HIST, USU_HIST, HOR_HIST, LOT_HIST)
    SELECT 'NM_ECOPR', NEW.COD_EMPR,
      COALESCE(NEW.IDE_ECPR, (SELECT IDE_ECPR FROM NM_ECOPR WHERE rowid = NEW.rowid),
               (SELECT MAX(ULT_IDEN, COALESCE((SELECT MAX(IDE_ECPR) FROM NM_ECOPR), 0)) + 1
                  FROM GN_IDENT WHERE NOM_TABL = 'NM_ECOPR')),
      NULL,
      replace(replace(COALESCE(CAST(NEW.COD_EMPR AS TEXT), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(NEW.COD_SECC, ' '), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(NEW.TIP_ECPR, ' '), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(CAST(NEW.COD_CCOS AS TEXT), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(NEW.TIP_ENTI, ' '), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(CAST(NEW.COD_ENTI AS TEXT), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(NEW.COD_CUEN, ' '), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(NEW.TIP_CUEN, ' '), ''), '\', '\\'), '|', '\|'),
      'A', COALESCE(s.USU_HISE, '(otro programa)'), strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'), s.LOT_HISE
      FROM (SELECT 1) LEFT JOIN GN_HISES s ON s.UNI_HISE = 1;
  INSERT INTO GN_HISCA (IDE_HIST, COD_EMPR, CAM_HISC, ANT_HISC, DES_HISC)
    SELECT (SELECT MAX(IDE_HIST) FROM GN_HISTO), NEW.COD_EMPR, c.column1, c.column2, c.column3
      FROM (VALUES ('COD_EMPR', NULL, CAST(NEW.COD_EMPR AS TEXT)),
                   ('COD_SECC', NULL, rtrim(NEW.COD_SECC, ' ')),
                   ('TIP_ECPR', NULL, rtrim(NEW.TIP_ECPR, ' ')),
                   ('COD_CCOS', NULL, CAST(NEW.COD_CCOS AS TEXT)),
                   ('TIP_ENTI', NULL, rtrim(NEW.TIP_ENTI, ' ')),
                   ('COD_ENTI', NULL, CAST(NEW.COD_ENTI AS TEXT)),
                   ('NIT_ENTI', NULL, CASE WHEN NEW.NIT_ENTI = CAST(NEW.NIT_ENTI AS INTEGER) AND abs(NEW.NIT_ENTI) < 1e15 THEN CAST(CAST(NEW.NIT_ENTI AS INTEGER) AS TEXT) ELSE CAST(NEW.NIT_ENTI AS TEXT) END),
                   ('COD_CUEN', NULL, rtrim(NEW.COD_CUEN, ' ')),
                   ('TIP_CUEN', NULL, rtrim(NEW.TIP_CUEN, ' ')),
                   ('POS_CINS', NULL, rtrim(NEW.POS_CINS, ' ')),
                   ('CAR_GORD', NULL, rtrim(NEW.CAR_GORD, ' ')),
                   ('MED_PAGO', NULL, rtrim(NEW.MED_PAGO, ' ')),
                   ('NOM_EXDR', NULL, rtrim(NEW.NOM_EXDR, ' ')),
                   ('TIP_EXDR', NULL, CAST(NEW.TIP_EXDR AS TEXT)),
                   ('CAR_GXDR', NULL, rtrim(NEW.CAR_GXDR, ' ')),
                   ('COD_PILA', NULL, CASE WHEN NEW.COD_PILA = CAST(NEW.COD_PILA AS INTEGER) AND abs(NEW.COD_PILA) < 1e15 THEN CAST(CAST(NEW.COD_PILA AS INTEGER) AS TEXT) ELSE CAST(NEW.COD_PILA AS TEXT) END),
                   ('COD_CONT', NULL, CAST(NEW.COD_CONT AS TEXT))) c
      WHERE c.column2 IS NOT c.column3;
END
;
CREATE TRIGGER NM_ECOPR_HISTORIA_CAMBIO AFTER UPDATE ON NM_ECOPR
  WHEN CAST(OLD.COD_EMPR AS TEXT) IS NOT CAST(NEW.COD_EMPR AS TEXT)
    OR rtrim(OLD.COD_SECC, ' ') IS NOT rtrim(NEW.COD_SECC, ' ')
    OR rtrim(OLD.TIP_ECPR, ' ') IS NOT rtrim(NEW.TIP_ECPR, ' ')
    OR CAST(OLD.COD_CCOS AS TEXT) IS NOT CAST(NEW.COD_CCOS AS TEXT)
    OR rtrim(OLD.TIP_ENTI, ' ') IS NOT rtrim(NEW.TIP_ENTI, ' ')
    OR CAST(OLD.COD_ENTI AS TEXT) IS NOT CAST(NEW.COD_ENTI AS TEXT)
    OR CASE WHEN OLD.NIT_ENTI = CAST(OLD.NIT_ENTI AS INTEGER) AND abs(OLD.NIT_ENTI) < 1e15 THEN CAST(CAST(OLD.NIT_ENTI AS INTEGER) AS TEXT) ELSE CAST(OLD.NIT_ENTI AS TEXT) END IS NOT CASE WHEN NEW.NIT_ENTI = CAST(NEW.NIT_ENTI AS INTEGER) AND abs(NEW.NIT_ENTI) < 1e15 THEN CAST(CAST(NEW.NIT_ENTI AS INTEGER) AS TEXT) ELSE CAST(NEW.NIT_ENTI AS TEXT) END
    OR rtrim(OLD.COD_CUEN, ' ') IS NOT rtrim(NEW.COD_CUEN, ' ')
    OR rtrim(OLD.TIP_CUEN, ' ') IS NOT rtrim(NEW.TIP_CUEN, ' ')
    OR rtrim(OLD.POS_CINS, ' ') IS NOT rtrim(NEW.POS_CINS, ' ')
    OR rtrim(OLD.CAR_GORD, ' ') IS NOT rtrim(NEW.CAR_GORD, ' ')
    OR rtrim(OLD.MED_PAGO, ' ') IS NOT rtrim(NEW.MED_PAGO, ' ')
    OR rtrim(OLD.NOM_EXDR, ' ') IS NOT rtrim(NEW.NOM_EXDR, ' ')
    OR CAST(OLD.TIP_EXDR AS TEXT) IS NOT CAST(NEW.TIP_EXDR AS TEXT)
    OR rtrim(OLD.CAR_GXDR, ' ') IS NOT rtrim(NEW.CAR_GXDR, ' ')
    OR CASE WHEN OLD.COD_PILA = CAST(OLD.COD_PILA AS INTEGER) AND abs(OLD.COD_PILA) < 1e15 THEN CAST(CAST(OLD.COD_PILA AS INTEGER) AS TEXT) ELSE CAST(OLD.COD_PILA AS TEXT) END IS NOT CASE WHEN NEW.COD_PILA = CAST(NEW.COD_PILA AS INTEGER) AND abs(NEW.COD_PILA) < 1e15 THEN CAST(CAST(NEW.COD_PILA AS INTEGER) AS TEXT) ELSE CAST(NEW.COD_PILA AS TEXT) END
    OR CAST(OLD.COD_CONT AS TEXT) IS NOT CAST(NEW.COD_CONT AS TEXT)
BEGIN
  INSERT INTO GN_HISTO (TAB_HIST, COD_EMPR, IDE_REGI, LLA_ANTE, LLA_DESP, OPE_HIST, USU_HIST, HOR_HIST, LOT_HIST)
    SELECT 'NM_ECOPR', NEW.COD_EMPR,
      NEW.IDE_ECPR,
      replace(replace(COALESCE(CAST(OLD.COD_EMPR AS TEXT), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(OLD.COD_SECC, ' '), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(OLD.TIP_ECPR, ' '), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(CAST(OLD.COD_CCOS AS TEXT), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(OLD.TIP_ENTI, ' '), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(CAST(OLD.COD_ENTI AS TEXT), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(OLD.COD_CUEN, ' '), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(OLD.TIP_CUEN, ' '), ''), '\', '\\'), '|', '\|'),
      replace(replace(COALESCE(CAST(NEW.COD_EMPR AS TEXT), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(NEW.COD_SECC, ' '), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(NEW.TIP_ECPR, ' '), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(CAST(NEW.COD_CCOS AS TEXT), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(NEW.TIP_ENTI, ' '), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(CAST(NEW.COD_ENTI AS TEXT), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(NEW.COD_CUEN, ' '), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(NEW.TIP_CUEN, ' '), ''), '\', '\\'), '|', '\|'),
      'M', COALESCE(s.USU_HISE, '(otro programa)'), strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'), s.LOT_HISE
      FROM (SELECT 1) LEFT JOIN GN_HISES s ON s.UNI_HISE = 1;
  INSERT INTO GN_HISCA (IDE_HIST, COD_EMPR, CAM_HISC, ANT_HISC, DES_HISC)
    SELECT (SELECT MAX(IDE_HIST) FROM GN_HISTO), NEW.COD_EMPR, c.column1, c.column2, c.column3
      FROM (VALUES ('COD_EMPR', CAST(OLD.COD_EMPR AS TEXT), CAST(NEW.COD_EMPR AS TEXT)),
                   ('COD_SECC', rtrim(OLD.COD_SECC, ' '), rtrim(NEW.COD_SECC, ' ')),
                   ('TIP_ECPR', rtrim(OLD.TIP_ECPR, ' '), rtrim(NEW.TIP_ECPR, ' ')),
                   ('COD_CCOS', CAST(OLD.COD_CCOS AS TEXT), CAST(NEW.COD_CCOS AS TEXT)),
                   ('TIP_ENTI', rtrim(OLD.TIP_ENTI, ' '), rtrim(NEW.TIP_ENTI, ' ')),
                   ('COD_ENTI', CAST(OLD.COD_ENTI AS TEXT), CAST(NEW.COD_ENTI AS TEXT)),
                   ('NIT_ENTI', CASE WHEN OLD.NIT_ENTI = CAST(OLD.NIT_ENTI AS INTEGER) AND abs(OLD.NIT_ENTI) < 1e15 THEN CAST(CAST(OLD.NIT_ENTI AS INTEGER) AS TEXT) ELSE CAST(OLD.NIT_ENTI AS TEXT) END, CASE WHEN NEW.NIT_ENTI = CAST(NEW.NIT_ENTI AS INTEGER) AND abs(NEW.NIT_ENTI) < 1e15 THEN CAST(CAST(NEW.NIT_ENTI AS INTEGER) AS TEXT) ELSE CAST(NEW.NIT_ENTI AS TEXT) END),
                   ('COD_CUEN', rtrim(OLD.COD_CUEN, ' '), rtrim(NEW.COD_CUEN, ' ')),
                   ('TIP_CUEN', rtrim(OLD.TIP_CUEN, ' '), rtrim(NEW.TIP_CUEN, ' ')),
                   ('POS_CINS', rtrim(OLD.POS_CINS, ' '), rtrim(NEW.POS_CINS, ' ')),
                   ('CAR_GORD', rtrim(OLD.CAR_GORD, ' '), rtrim(NEW.CAR_GORD, ' ')),
                   ('MED_PAGO', rtrim(OLD.MED_PAGO, ' '), rtrim(NEW.MED_PAGO, ' ')),
                   ('NOM_EXDR', rtrim(OLD.NOM_EXDR, ' '), rtrim(NEW.NOM_EXDR, ' ')),
                   ('TIP_EXDR', CAST(OLD.TIP_EXDR AS TEXT), CAST(NEW.TIP_EXDR AS TEXT)),
                   ('CAR_GXDR', rtrim(OLD.CAR_GXDR, ' '), rtrim(NEW.CAR_GXDR, ' ')),
                   ('COD_PILA', CASE WHEN OLD.COD_PILA = CAST(OLD.COD_PILA AS INTEGER) AND abs(OLD.COD_PILA) < 1e15 THEN CAST(CAST(OLD.COD_PILA AS INTEGER) AS TEXT) ELSE CAST(OLD.COD_PILA AS TEXT) END, CASE WHEN NEW.COD_PILA = CAST(NEW.COD_PILA AS INTEGER) AND abs(NEW.COD_PILA) < 1e15 THEN CAST(CAST(NEW.COD_PILA AS INTEGER) AS TEXT) ELSE CAST(NEW.COD_PILA AS TEXT) END),
                   ('COD_CONT', CAST(OLD.COD_CONT AS TEXT), CAST(NEW.COD_CONT AS TEXT))) c
      WHERE c.column2 IS NOT c.column3;
END
;
CREATE TRIGGER NM_ECOPR_HISTORIA_BAJA AFTER DELETE ON NM_ECOPR
BEGIN
  INSERT INTO GN_HISTO (TAB_HIST, COD_EMPR, IDE_REGI, LLA_ANTE, LLA_DESP, OPE_HIST, USU_HIST, HOR_HIST, LOT_HIST)
    SELECT 'NM_ECOPR', OLD.COD_EMPR,
      OLD.IDE_ECPR,
      replace(replace(COALESCE(CAST(OLD.COD_EMPR AS TEXT), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(OLD.COD_SECC, ' '), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(OLD.TIP_ECPR, ' '), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(CAST(OLD.COD_CCOS AS TEXT), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(OLD.TIP_ENTI, ' '), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(CAST(OLD.COD_ENTI AS TEXT), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(OLD.COD_CUEN, ' '), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(OLD.TIP_CUEN, ' '), ''), '\', '\\'), '|', '\|'),
      NULL,
      'B', COALESCE(s.USU_HISE, '(otro programa)'), strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'), s.LOT_HISE
      FROM (SELECT 1) LEFT JOIN GN_HISES s ON s.UNI_HISE = 1;
  INSERT INTO GN_HISCA (IDE_HIST, COD_EMPR, CAM_HISC, ANT_HISC, DES_HISC)
    SELECT (SELECT MAX(IDE_HIST) FROM GN_HISTO), OLD.COD_EMPR, c.column1, c.column2, c.column3
      FROM (VALUES ('COD_EMPR', CAST(OLD.COD_EMPR AS TEXT), NULL),
                   ('COD_SECC', rtrim(OLD.COD_SECC, ' '), NULL),
                   ('TIP_ECPR', rtrim(OLD.TIP_ECPR, ' '), NULL),
                   ('COD_CCOS', CAST(OLD.COD_CCOS AS TEXT), NULL),
                   ('TIP_ENTI', rtrim(OLD.TIP_ENTI, ' '), NULL),
                   ('COD_ENTI', CAST(OLD.COD_ENTI AS TEXT), NULL),
                   ('NIT_ENTI', CASE WHEN OLD.NIT_ENTI = CAST(OLD.NIT_ENTI AS INTEGER) AND abs(OLD.NIT_ENTI) < 1e15 THEN CAST(CAST(OLD.NIT_ENTI AS INTEGER) AS TEXT) ELSE CAST(OLD.NIT_ENTI AS TEXT) END, NULL),
                   ('COD_CUEN', rtrim(OLD.COD_CUEN, ' '), NULL),
                   ('TIP_CUEN', rtrim(OLD.TIP_CUEN, ' '), NULL),
                   ('POS_CINS', rtrim(OLD.POS_CINS, ' '), NULL),
                   ('CAR_GORD', rtrim(OLD.CAR_GORD, ' '), NULL),
                   ('MED_PAGO', rtrim(OLD.MED_PAGO, ' '), NULL),
                   ('NOM_EXDR', rtrim(OLD.NOM_EXDR, ' '), NULL),
                   ('TIP_EXDR', CAST(OLD.TIP_EXDR AS TEXT), NULL),
                   ('CAR_GXDR', rtrim(OLD.CAR_GXDR, ' '), NULL),
                   ('COD_PILA', CASE WHEN OLD.COD_PILA = CAST(OLD.COD_PILA AS INTEGER) AND abs(OLD.COD_PILA) < 1e15 THEN CAST(CAST(OLD.COD_PILA AS INTEGER) AS TEXT) ELSE CAST(OLD.COD_PILA AS TEXT) END, NULL),
                   ('COD_CONT', CAST(OLD.COD_CONT AS TEXT), NULL)) c
      WHERE c.column2 IS NOT c.column3;
END
;
CREATE TRIGGER GN_DISRE_HISTORIA_ALTA AFTER INSERT ON GN_DISRE
BEGIN
  INSERT INTO GN_HISTO (TAB_HIST, COD_EMPR, IDE_REGI, LLA_ANTE, LLA_DESP, OPE_HIST, USU_HIST, HOR_HIST, LOT_HIST)
    SELECT 'GN_DISRE', NEW.COD_EMPR,
      NULL,
      NULL,
      replace(replace(COALESCE(CAST(NEW.COD_EMPR AS TEXT), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(NEW.NOM_REPO, ' '), ''), '\', '\\'), '|', '\|'),
      'A', COALESCE(s.USU_HISE, '(otro programa)'), strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'), s.LOT_HISE
      FROM (SELECT 1) LEFT JOIN GN_HISES s ON s.UNI_HISE = 1;
  INSERT INTO GN_HISCA (IDE_HIST, COD_EMPR, CAM_HISC, ANT_HISC, DES_HISC)
    SELECT (SELECT MAX(IDE_HIST) FROM GN_HISTO), NEW.COD_EMPR, c.column1, c.column2, c.column3
      FROM (VALUES ('COD_EMPR', NULL, CAST(NEW.COD_EMPR AS TEXT)),
                   ('NOM_REPO', NULL, rtrim(NEW.NOM_REPO, ' ')),
                   ('DIS_REPO', NULL, rtrim(NEW.DIS_REPO, ' '))) c
      WHERE c.column2 IS NOT c.column3;
END
;
CREATE TRIGGER GN_DISRE_HISTORIA_CAMBIO AFTER UPDATE ON GN_DISRE
  WHEN CAST(OLD.COD_EMPR AS TEXT) IS NOT CAST(NEW.COD_EMPR AS TEXT)
    OR rtrim(OLD.NOM_REPO, ' ') IS NOT rtrim(NEW.NOM_REPO, ' ')
    OR rtrim(OLD.DIS_REPO, ' ') IS NOT rtrim(NEW.DIS_REPO, ' ')
BEGIN
  INSERT INTO GN_HISTO (TAB_HIST, COD_EMPR, IDE_REGI, LLA_ANTE, LLA_DESP, OPE_HIST, USU_HIST, HOR_HIST, LOT_HIST)
    SELECT 'GN_DISRE', NEW.COD_EMPR,
      NULL,
      replace(replace(COALESCE(CAST(OLD.COD_EMPR AS TEXT), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(OLD.NOM_REPO, ' '), ''), '\', '\\'), '|', '\|'),
      replace(replace(COALESCE(CAST(NEW.COD_EMPR AS TEXT), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(NEW.NOM_REPO, ' '), ''), '\', '\\'), '|', '\|'),
      'M', COALESCE(s.USU_HISE, '(otro programa)'), strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'), s.LOT_HISE
      FROM (SELECT 1) LEFT JOIN GN_HISES s ON s.UNI_HISE = 1;
  INSERT INTO GN_HISCA (IDE_HIST, COD_EMPR, CAM_HISC, ANT_HISC, DES_HISC)
    SELECT (SELECT MAX(IDE_HIST) FROM GN_HISTO), NEW.COD_EMPR, c.column1, c.column2, c.column3
      FROM (VALUES ('COD_EMPR', CAST(OLD.COD_EMPR AS TEXT), CAST(NEW.COD_EMPR AS TEXT)),
                   ('NOM_REPO', rtrim(OLD.NOM_REPO, ' '), rtrim(NEW.NOM_REPO, ' ')),
                   ('DIS_REPO', rtrim(OLD.DIS_REPO, ' '), rtrim(NEW.DIS_REPO, ' '))) c
      WHERE c.column2 IS NOT c.column3;
END
;
CREATE TRIGGER GN_DISRE_HISTORIA_BAJA AFTER DELETE ON GN_DISRE
BEGIN
  INSERT INTO GN_HISTO (TAB_HIST, COD_EMPR, IDE_REGI, LLA_ANTE, LLA_DESP, OPE_HIST, USU_HIST, HOR_HIST, LOT_HIST)
    SELECT 'GN_DISRE', OLD.COD_EMPR,
      NULL,
      replace(replace(COALESCE(CAST(OLD.COD_EMPR AS TEXT), ''), '\', '\\'), '|', '\|')
      || '|' || replace(replace(COALESCE(rtrim(OLD.NOM_REPO, ' '), ''), '\', '\\'), '|', '\|'),
      NULL,
      'B', COALESCE(s.USU_HISE, '(otro programa)'), strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'), s.LOT_HISE
      FROM (SELECT 1) LEFT JOIN GN_HISES s ON s.UNI_HISE = 1;
  INSERT INTO GN_HISCA (IDE_HIST, COD_EMPR, CAM_HISC, ANT_HISC, DES_HISC)
    SELECT (SELECT MAX(IDE_HIST) FROM GN_HISTO), OLD.COD_EMPR, c.column1, c.column2, c.column3
      FROM (VALUES ('COD_EMPR', CAST(OLD.COD_EMPR AS TEXT), NULL),
                   ('NOM_REPO', rtrim(OLD.NOM_REPO, ' '), NULL),
                   ('DIS_REPO', rtrim(OLD.DIS_REPO, ' '), NULL)) c
      WHERE c.column2 IS NOT c.column3;
END
