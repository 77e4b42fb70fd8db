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
-- reckons it as that trigger does. A field is compared in its text form
-- only where its stored value changed; the VALUES rows take each field as
-- an expression (+OLD.x), which SQLite names column1.. as it does no bare
-- column.
CREATE TRIGGER NM_ECOPR_HISTORIA_ALTA AFTER INSERT ON NM_ECOPR
BEGIN
  INSERT INTO GN_HISTO (TAB_HIST, COD_EMPR, IDE_REGI, LLA_ANTE, LLA_DESP, OPE_HIST, USU_HIST, HOR_HIST, LOT_HIST)
    SELECT 'NM_ECOPR', NEW.COD_EMPR,
      COALESCE(NEW.IDE_ECPR, (SELECT IDE_ECPR FROM NM_ECOPR WHERE rowid = NEW.rowid),
               (SELECT MAX(ULT_IDEN, COALESCE((SELECT MAX(IDE_ECPR) FROM NM_ECOPR), 0)) + 1
                  FROM GN_IDENT WHERE NOM_TABL = 'NM_ECOPR')),
      NULL,
      json_array(NEW.COD_EMPR, rtrim(NEW.COD_SECC, ' '), rtrim(NEW.TIP_ECPR, ' '), NEW.COD_CCOS, rtrim(NEW.TIP_ENTI, ' '), NEW.COD_ENTI, rtrim(NEW.COD_CUEN, ' '), rtrim(NEW.TIP_CUEN, ' ')),
      'A', COALESCE(s.USU_HISE, '(otro programa)'), strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'), s.LOT_HISE
      FROM (SELECT 1) LEFT JOIN GN_HISES s ON s.UNI_HISE = 1;
  INSERT INTO GN_HISCA (IDE_HIST, COD_EMPR, CAM_HISC, ANT_HISC, DES_HISC)
    SELECT h.IDE_HIST, NEW.COD_EMPR, v.column1, CASE typeof(v.column2) WHEN 'text' THEN rtrim(v.column2, ' ') WHEN 'real' THEN CASE WHEN v.column2 = CAST(v.column2 AS INTEGER) AND abs(v.column2) < 1e15 THEN CAST(CAST(v.column2 AS INTEGER) AS TEXT) ELSE CAST(v.column2 AS TEXT) END ELSE CAST(v.column2 AS TEXT) END,
           CASE typeof(v.column3) WHEN 'text' THEN rtrim(v.column3, ' ') WHEN 'real' THEN CASE WHEN v.column3 = CAST(v.column3 AS INTEGER) AND abs(v.column3) < 1e15 THEN CAST(CAST(v.column3 AS INTEGER) AS TEXT) ELSE CAST(v.column3 AS TEXT) END ELSE CAST(v.column3 AS TEXT) END
      FROM (SELECT MAX(IDE_HIST) AS IDE_HIST FROM GN_HISTO) h,
           (VALUES ('COD_EMPR', NULL, +NEW.COD_EMPR),
                   ('COD_SECC', NULL, +NEW.COD_SECC),
                   ('TIP_ECPR', NULL, +NEW.TIP_ECPR),
                   ('COD_CCOS', NULL, +NEW.COD_CCOS),
                   ('TIP_ENTI', NULL, +NEW.TIP_ENTI),
                   ('COD_ENTI', NULL, +NEW.COD_ENTI),
                   ('NIT_ENTI', NULL, +NEW.NIT_ENTI),
                   ('COD_CUEN', NULL, +NEW.COD_CUEN),
                   ('TIP_CUEN', NULL, +NEW.TIP_CUEN),
                   ('POS_CINS', NULL, +NEW.POS_CINS),
                   ('CAR_GORD', NULL, +NEW.CAR_GORD),
                   ('MED_PAGO', NULL, +NEW.MED_PAGO),
                   ('NOM_EXDR', NULL, +NEW.NOM_EXDR),
                   ('TIP_EXDR', NULL, +NEW.TIP_EXDR),
                   ('CAR_GXDR', NULL, +NEW.CAR_GXDR),
                   ('COD_PILA', NULL, +NEW.COD_PILA),
                   ('COD_CONT', NULL, +NEW.COD_CONT)) v
     WHERE v.column2 IS NOT v.column3
       AND CASE typeof(v.column2) WHEN 'text' THEN rtrim(v.column2, ' ') WHEN 'real' THEN CASE WHEN v.column2 = CAST(v.column2 AS INTEGER) AND abs(v.column2) < 1e15 THEN CAST(CAST(v.column2 AS INTEGER) AS TEXT) ELSE CAST(v.column2 AS TEXT) END ELSE CAST(v.column2 AS TEXT) END IS NOT CASE typeof(v.column3) WHEN 'text' THEN rtrim(v.column3, ' ') WHEN 'real' THEN CASE WHEN v.column3 = CAST(v.column3 AS INTEGER) AND abs(v.column3) < 1e15 THEN CAST(CAST(v.column3 AS INTEGER) AS TEXT) ELSE CAST(v.column3 AS TEXT) END ELSE CAST(v.column3 AS TEXT) END;
END
;
CREATE TRIGGER NM_ECOPR_HISTORIA_CAMBIO AFTER UPDATE ON NM_ECOPR
  WHEN (OLD.COD_EMPR IS NOT NEW.COD_EMPR AND CAST(OLD.COD_EMPR AS TEXT) IS NOT CAST(NEW.COD_EMPR AS TEXT))
    OR (OLD.COD_SECC IS NOT NEW.COD_SECC AND rtrim(OLD.COD_SECC, ' ') IS NOT rtrim(NEW.COD_SECC, ' '))
    OR (OLD.TIP_ECPR IS NOT NEW.TIP_ECPR AND rtrim(OLD.TIP_ECPR, ' ') IS NOT rtrim(NEW.TIP_ECPR, ' '))
    OR (OLD.COD_CCOS IS NOT NEW.COD_CCOS AND CAST(OLD.COD_CCOS AS TEXT) IS NOT CAST(NEW.COD_CCOS AS TEXT))
    OR (OLD.TIP_ENTI IS NOT NEW.TIP_ENTI AND rtrim(OLD.TIP_ENTI, ' ') IS NOT rtrim(NEW.TIP_ENTI, ' '))
    OR (OLD.COD_ENTI IS NOT NEW.COD_ENTI AND CAST(OLD.COD_ENTI AS TEXT) IS NOT CAST(NEW.COD_ENTI AS TEXT))
    OR (OLD.NIT_ENTI IS NOT NEW.NIT_ENTI AND CASE WHEN OLD.NIT_ENTI = CAST(OLD.NIT_ENTI AS INTEGER) AND abs(OLD.NIT_ENTI) < 1e15 THEN CAST(CAST(OLD.NIT_ENTI AS INTEGER) AS TEXT) ELSE CAST(OLD.NIT_ENTI AS TEXT) END IS NOT CASE WHEN NEW.NIT_ENTI = CAST(NEW.NIT_ENTI AS INTEGER) AND abs(NEW.NIT_ENTI) < 1e15 THEN CAST(CAST(NEW.NIT_ENTI AS INTEGER) AS TEXT) ELSE CAST(NEW.NIT_ENTI AS TEXT) END)
    OR (OLD.COD_CUEN IS NOT NEW.COD_CUEN AND rtrim(OLD.COD_CUEN, ' ') IS NOT rtrim(NEW.COD_CUEN, ' '))
    OR (OLD.TIP_CUEN IS NOT NEW.TIP_CUEN AND rtrim(OLD.TIP_CUEN, ' ') IS NOT rtrim(NEW.TIP_CUEN, ' '))
    OR (OLD.POS_CINS IS NOT NEW.POS_CINS AND rtrim(OLD.POS_CINS, ' ') IS NOT rtrim(NEW.POS_CINS, ' '))
    OR (OLD.CAR_GORD IS NOT NEW.CAR_GORD AND rtrim(OLD.CAR_GORD, ' ') IS NOT rtrim(NEW.CAR_GORD, ' '))
    OR (OLD.MED_PAGO IS NOT NEW.MED_PAGO AND rtrim(OLD.MED_PAGO, ' ') IS NOT rtrim(NEW.MED_PAGO, ' '))
    OR (OLD.NOM_EXDR IS NOT NEW.NOM_EXDR AND rtrim(OLD.NOM_EXDR, ' ') IS NOT rtrim(NEW.NOM_EXDR, ' '))
    OR (OLD.TIP_EXDR IS NOT NEW.TIP_EXDR AND CAST(OLD.TIP_EXDR AS TEXT) IS NOT CAST(NEW.TIP_EXDR AS TEXT))
    OR (OLD.CAR_GXDR IS NOT NEW.CAR_GXDR AND rtrim(OLD.CAR_GXDR, ' ') IS NOT rtrim(NEW.CAR_GXDR, ' '))
    OR (OLD.COD_PILA IS NOT NEW.COD_PILA AND CASE WHEN OLD.COD_PILA = CAST(OLD.COD_PILA AS INTEGER) AND abs(OLD.COD_PILA) < 1e15 THEN CAST(CAST(OLD.COD_PILA AS INTEGER) AS TEXT) ELSE CAST(OLD.COD_PILA AS TEXT) END IS NOT CASE WHEN NEW.COD_PILA = CAST(NEW.COD_PILA AS INTEGER) AND abs(NEW.COD_PILA) < 1e15 THEN CAST(CAST(NEW.COD_PILA AS INTEGER) AS TEXT) ELSE CAST(NEW.COD_PILA AS TEXT) END)
    OR (OLD.COD_CONT IS NOT NEW.COD_CONT AND CAST(OLD.COD_CONT AS TEXT) IS NOT CAST(NEW.COD_CONT AS TEXT))
BEGIN
  INSERT INTO GN_HISTO (TAB_HIST, COD_EMPR, IDE_REGI, LLA_ANTE, LLA_DESP, OPE_HIST, USU_HIST, HOR_HIST, LOT_HIST)
    SELECT 'NM_ECOPR', NEW.COD_EMPR,
      NEW.IDE_ECPR,
      json_array(OLD.COD_EMPR, rtrim(OLD.COD_SECC, ' '), rtrim(OLD.TIP_ECPR, ' '), OLD.COD_CCOS, rtrim(OLD.TIP_ENTI, ' '), OLD.COD_ENTI, rtrim(OLD.COD_CUEN, ' '), rtrim(OLD.TIP_CUEN, ' ')),
      json_array(NEW.COD_EMPR, rtrim(NEW.COD_SECC, ' '), rtrim(NEW.TIP_ECPR, ' '), NEW.COD_CCOS, rtrim(NEW.TIP_ENTI, ' '), NEW.COD_ENTI, rtrim(NEW.COD_CUEN, ' '), rtrim(NEW.TIP_CUEN, ' ')),
      'M', COALESCE(s.USU_HISE, '(otro programa)'), strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'), s.LOT_HISE
      FROM (SELECT 1) LEFT JOIN GN_HISES s ON s.UNI_HISE = 1;
  INSERT INTO GN_HISCA (IDE_HIST, COD_EMPR, CAM_HISC, ANT_HISC, DES_HISC)
    SELECT h.IDE_HIST, NEW.COD_EMPR, v.column1, CASE typeof(v.column2) WHEN 'text' THEN rtrim(v.column2, ' ') WHEN 'real' THEN CASE WHEN v.column2 = CAST(v.column2 AS INTEGER) AND abs(v.column2) < 1e15 THEN CAST(CAST(v.column2 AS INTEGER) AS TEXT) ELSE CAST(v.column2 AS TEXT) END ELSE CAST(v.column2 AS TEXT) END,
           CASE typeof(v.column3) WHEN 'text' THEN rtrim(v.column3, ' ') WHEN 'real' THEN CASE WHEN v.column3 = CAST(v.column3 AS INTEGER) AND abs(v.column3) < 1e15 THEN CAST(CAST(v.column3 AS INTEGER) AS TEXT) ELSE CAST(v.column3 AS TEXT) END ELSE CAST(v.column3 AS TEXT) END
      FROM (SELECT MAX(IDE_HIST) AS IDE_HIST FROM GN_HISTO) h,
           (VALUES ('COD_EMPR', +OLD.COD_EMPR, +NEW.COD_EMPR),
                   ('COD_SECC', +OLD.COD_SECC, +NEW.COD_SECC),
                   ('TIP_ECPR', +OLD.TIP_ECPR, +NEW.TIP_ECPR),
                   ('COD_CCOS', +OLD.COD_CCOS, +NEW.COD_CCOS),
                   ('TIP_ENTI', +OLD.TIP_ENTI, +NEW.TIP_ENTI),
                   ('COD_ENTI', +OLD.COD_ENTI, +NEW.COD_ENTI),
                   ('NIT_ENTI', +OLD.NIT_ENTI, +NEW.NIT_ENTI),
                   ('COD_CUEN', +OLD.COD_CUEN, +NEW.COD_CUEN),
                   ('TIP_CUEN', +OLD.TIP_CUEN, +NEW.TIP_CUEN),
                   ('POS_CINS', +OLD.POS_CINS, +NEW.POS_CINS),
                   ('CAR_GORD', +OLD.CAR_GORD, +NEW.CAR_GORD),
                   ('MED_PAGO', +OLD.MED_PAGO, +NEW.MED_PAGO),
                   ('NOM_EXDR', +OLD.NOM_EXDR, +NEW.NOM_EXDR),
                   ('TIP_EXDR', +OLD.TIP_EXDR, +NEW.TIP_EXDR),
                   ('CAR_GXDR', +OLD.CAR_GXDR, +NEW.CAR_GXDR),
                   ('COD_PILA', +OLD.COD_PILA, +NEW.COD_PILA),
                   ('COD_CONT', +OLD.COD_CONT, +NEW.COD_CONT)) v
     WHERE v.column2 IS NOT v.column3
       AND CASE typeof(v.column2) WHEN 'text' THEN rtrim(v.column2, ' ') WHEN 'real' THEN CASE WHEN v.column2 = CAST(v.column2 AS INTEGER) AND abs(v.column2) < 1e15 THEN CAST(CAST(v.column2 AS INTEGER) AS TEXT) ELSE CAST(v.column2 AS TEXT) END ELSE CAST(v.column2 AS TEXT) END IS NOT CASE typeof(v.column3) WHEN 'text' THEN rtrim(v.column3, ' ') WHEN 'real' THEN CASE WHEN v.column3 = CAST(v.column3 AS INTEGER) AND abs(v.column3) < 1e15 THEN CAST(CAST(v.column3 AS INTEGER) AS TEXT) ELSE CAST(v.column3 AS TEXT) END ELSE CAST(v.column3 AS TEXT) END;
END
;
CREATE TRIGGER NM_ECOPR_HISTORIA_BAJA AFTER DELETE ON NM_ECOPR
BEGIN
  INSERT INTO GN_HISTO (TAB_HIST, COD_EMPR, IDE_REGI, LLA_ANTE, LLA_DESP, OPE_HIST, USU_HIST, HOR_HIST, LOT_HIST)
    SELECT 'NM_ECOPR', OLD.COD_EMPR,
      OLD.IDE_ECPR,
      json_array(OLD.COD_EMPR, rtrim(OLD.COD_SECC, ' '), rtrim(OLD.TIP_ECPR, ' '), OLD.COD_CCOS, rtrim(OLD.TIP_ENTI, ' '), OLD.COD_ENTI, rtrim(OLD.COD_CUEN, ' '), rtrim(OLD.TIP_CUEN, ' ')),
      NULL,
      'B', COALESCE(s.USU_HISE, '(otro programa)'), strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'), s.LOT_HISE
      FROM (SELECT 1) LEFT JOIN GN_HISES s ON s.UNI_HISE = 1;
  INSERT INTO GN_HISCA (IDE_HIST, COD_EMPR, CAM_HISC, ANT_HISC, DES_HISC)
    SELECT h.IDE_HIST, OLD.COD_EMPR, v.column1, CASE typeof(v.column2) WHEN 'text' THEN rtrim(v.column2, ' ') WHEN 'real' THEN CASE WHEN v.column2 = CAST(v.column2 AS INTEGER) AND abs(v.column2) < 1e15 THEN CAST(CAST(v.column2 AS INTEGER) AS TEXT) ELSE CAST(v.column2 AS TEXT) END ELSE CAST(v.column2 AS TEXT) END,
           CASE typeof(v.column3) WHEN 'text' THEN rtrim(v.column3, ' ') WHEN 'real' THEN CASE WHEN v.column3 = CAST(v.column3 AS INTEGER) AND abs(v.column3) < 1e15 THEN CAST(CAST(v.column3 AS INTEGER) AS TEXT) ELSE CAST(v.column3 AS TEXT) END ELSE CAST(v.column3 AS TEXT) END
      FROM (SELECT MAX(IDE_HIST) AS IDE_HIST FROM GN_HISTO) h,
           (VALUES ('COD_EMPR', +OLD.COD_EMPR, NULL),
                   ('COD_SECC', +OLD.COD_SECC, NULL),
                   ('TIP_ECPR', +OLD.TIP_ECPR, NULL),
                   ('COD_CCOS', +OLD.COD_CCOS, NULL),
                   ('TIP_ENTI', +OLD.TIP_ENTI, NULL),
                   ('COD_ENTI', +OLD.COD_ENTI, NULL),
                   ('NIT_ENTI', +OLD.NIT_ENTI, NULL),
                   ('COD_CUEN', +OLD.COD_CUEN, NULL),
                   ('TIP_CUEN', +OLD.TIP_CUEN, NULL),
                   ('POS_CINS', +OLD.POS_CINS, NULL),
                   ('CAR_GORD', +OLD.CAR_GORD, NULL),
                   ('MED_PAGO', +OLD.MED_PAGO, NULL),
                   ('NOM_EXDR', +OLD.NOM_EXDR, NULL),
                   ('TIP_EXDR', +OLD.TIP_EXDR, NULL),
                   ('CAR_GXDR', +OLD.CAR_GXDR, NULL),
                   ('COD_PILA', +OLD.COD_PILA, NULL),
                   ('COD_CONT', +OLD.COD_CONT, NULL)) v
     WHERE v.column2 IS NOT v.column3
       AND CASE typeof(v.column2) WHEN 'text' THEN rtrim(v.column2, ' ') WHEN 'real' THEN CASE WHEN v.column2 = CAST(v.column2 AS INTEGER) AND abs(v.column2) < 1e15 THEN CAST(CAST(v.column2 AS INTEGER) AS TEXT) ELSE CAST(v.column2 AS TEXT) END ELSE CAST(v.column2 AS TEXT) END IS NOT CASE typeof(v.column3) WHEN 'text' THEN rtrim(v.column3, ' ') WHEN 'real' THEN CASE WHEN v.column3 = CAST(v.column3 AS INTEGER) AND abs(v.column3) < 1e15 THEN CAST(CAST(v.column3 AS INTEGER) AS TEXT) ELSE CAST(v.column3 AS TEXT) END ELSE CAST(v.column3 AS TEXT) END;
END
;
CREATE TRIGGER GN_DISRE_HISTORIA_ALTA AFTER INSERT ON GN_DISRE
BEGIN
  INSERT INTO GN_HISTO (TAB_HIST, COD_EMPR, IDE_REGI, LLA_ANTE, LLA_DESP, OPE_HIST, USU_HIST, HOR_HIST, LOT_HIST)
    SELECT 'GN_DISRE', NEW.COD_EMPR,
      NULL,
      NULL,
      json_array(NEW.COD_EMPR, rtrim(NEW.NOM_REPO, ' ')),
      'A', COALESCE(s.USU_HISE, '(otro programa)'), strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'), s.LOT_HISE
      FROM (SELECT 1) LEFT JOIN GN_HISES s ON s.UNI_HISE = 1;
  INSERT INTO GN_HISCA (IDE_HIST, COD_EMPR, CAM_HISC, ANT_HISC, DES_HISC)
    SELECT h.IDE_HIST, NEW.COD_EMPR, v.column1, CASE typeof(v.column2) WHEN 'text' THEN rtrim(v.column2, ' ') WHEN 'real' THEN CASE WHEN v.column2 = CAST(v.column2 AS INTEGER) AND abs(v.column2) < 1e15 THEN CAST(CAST(v.column2 AS INTEGER) AS TEXT) ELSE CAST(v.column2 AS TEXT) END ELSE CAST(v.column2 AS TEXT) END,
           CASE typeof(v.column3) WHEN 'text' THEN rtrim(v.column3, ' ') WHEN 'real' THEN CASE WHEN v.column3 = CAST(v.column3 AS INTEGER) AND abs(v.column3) < 1e15 THEN CAST(CAST(v.column3 AS INTEGER) AS TEXT) ELSE CAST(v.column3 AS TEXT) END ELSE CAST(v.column3 AS TEXT) END
      FROM (SELECT MAX(IDE_HIST) AS IDE_HIST FROM GN_HISTO) h,
           (VALUES ('COD_EMPR', NULL, +NEW.COD_EMPR),
                   ('NOM_REPO', NULL, +NEW.NOM_REPO),
                   ('DIS_REPO', NULL, +NEW.DIS_REPO)) v
     WHERE v.column2 IS NOT v.column3
       AND CASE typeof(v.column2) WHEN 'text' THEN rtrim(v.column2, ' ') WHEN 'real' THEN CASE WHEN v.column2 = CAST(v.column2 AS INTEGER) AND abs(v.column2) < 1e15 THEN CAST(CAST(v.column2 AS INTEGER) AS TEXT) ELSE CAST(v.column2 AS TEXT) END ELSE CAST(v.column2 AS TEXT) END IS NOT CASE typeof(v.column3) WHEN 'text' THEN rtrim(v.column3, ' ') WHEN 'real' THEN CASE WHEN v.column3 = CAST(v.column3 AS INTEGER) AND abs(v.column3) < 1e15 THEN CAST(CAST(v.column3 AS INTEGER) AS TEXT) ELSE CAST(v.column3 AS TEXT) END ELSE CAST(v.column3 AS TEXT) END;
END
;
CREATE TRIGGER GN_DISRE_HISTORIA_CAMBIO AFTER UPDATE ON GN_DISRE
  WHEN (OLD.COD_EMPR IS NOT NEW.COD_EMPR AND CAST(OLD.COD_EMPR AS TEXT) IS NOT CAST(NEW.COD_EMPR AS TEXT))
    OR (OLD.NOM_REPO IS NOT NEW.NOM_REPO AND rtrim(OLD.NOM_REPO, ' ') IS NOT rtrim(NEW.NOM_REPO, ' '))
    OR (OLD.DIS_REPO IS NOT NEW.DIS_REPO AND rtrim(OLD.DIS_REPO, ' ') IS NOT rtrim(NEW.DIS_REPO, ' '))
BEGIN
  INSERT INTO GN_HISTO (TAB_HIST, COD_EMPR, IDE_REGI, LLA_ANTE, LLA_DESP, OPE_HIST, USU_HIST, HOR_HIST, LOT_HIST)
    SELECT 'GN_DISRE', NEW.COD_EMPR,
      NULL,
      json_array(OLD.COD_EMPR, rtrim(OLD.NOM_REPO, ' ')),
      json_array(NEW.COD_EMPR, rtrim(NEW.NOM_REPO, ' ')),
      'M', COALESCE(s.USU_HISE, '(otro programa)'), strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'), s.LOT_HISE
      FROM (SELECT 1) LEFT JOIN GN_HISES s ON s.UNI_HISE = 1;
  INSERT INTO GN_HISCA (IDE_HIST, COD_EMPR, CAM_HISC, ANT_HISC, DES_HISC)
    SELECT h.IDE_HIST, NEW.COD_EMPR, v.column1, CASE typeof(v.column2) WHEN 'text' THEN rtrim(v.column2, ' ') WHEN 'real' THEN CASE WHEN v.column2 = CAST(v.column2 AS INTEGER) AND abs(v.column2) < 1e15 THEN CAST(CAST(v.column2 AS INTEGER) AS TEXT) ELSE CAST(v.column2 AS TEXT) END ELSE CAST(v.column2 AS TEXT) END,
           CASE typeof(v.column3) WHEN 'text' THEN rtrim(v.column3, ' ') WHEN 'real' THEN CASE WHEN v.column3 = CAST(v.column3 AS INTEGER) AND abs(v.column3) < 1e15 THEN CAST(CAST(v.column3 AS INTEGER) AS TEXT) ELSE CAST(v.column3 AS TEXT) END ELSE CAST(v.column3 AS TEXT) END
      FROM (SELECT MAX(IDE_HIST) AS IDE_HIST FROM GN_HISTO) h,
           (VALUES ('COD_EMPR', +OLD.COD_EMPR, +NEW.COD_EMPR),
                   ('NOM_REPO', +OLD.NOM_REPO, +NEW.NOM_REPO),
                   ('DIS_REPO', +OLD.DIS_REPO, +NEW.DIS_REPO)) v
     WHERE v.column2 IS NOT v.column3
       AND CASE typeof(v.column2) WHEN 'text' THEN rtrim(v.column2, ' ') WHEN 'real' THEN CASE WHEN v.column2 = CAST(v.column2 AS INTEGER) AND abs(v.column2) < 1e15 THEN CAST(CAST(v.column2 AS INTEGER) AS TEXT) ELSE CAST(v.column2 AS TEXT) END ELSE CAST(v.column2 AS TEXT) END IS NOT CASE typeof(v.column3) WHEN 'text' THEN rtrim(v.column3, ' ') WHEN 'real' THEN CASE WHEN v.column3 = CAST(v.column3 AS INTEGER) AND abs(v.column3) < 1e15 THEN CAST(CAST(v.column3 AS INTEGER) AS TEXT) ELSE CAST(v.column3 AS TEXT) END ELSE CAST(v.column3 AS TEXT) END;
END
;
CREATE TRIGGER GN_DISRE_HISTORIA_BAJA AFTER DELETE ON GN_DISRE
BEGIN
  INSERT INTO GN_HISTO (TAB_HIST, COD_EMPR, IDE_REGI, LLA_ANTE, LLA_DESP, OPE_HIST, USU_HIST, HOR_HIST, LOT_HIST)
    SELECT 'GN_DISRE', OLD.COD_EMPR,
      NULL,
      json_array(OLD.COD_EMPR, rtrim(OLD.NOM_REPO, ' ')),
      NULL,
      'B', COALESCE(s.USU_HISE, '(otro programa)'), strftime('%Y-%m-%d %H:%M:%f', 'now', 'localtime'), s.LOT_HISE
      FROM (SELECT 1) LEFT JOIN GN_HISES s ON s.UNI_HISE = 1;
  INSERT INTO GN_HISCA (IDE_HIST, COD_EMPR, CAM_HISC, ANT_HISC, DES_HISC)
    SELECT h.IDE_HIST, OLD.COD_EMPR, v.column1, CASE typeof(v.column2) WHEN 'text' THEN rtrim(v.column2, ' ') WHEN 'real' THEN CASE WHEN v.column2 = CAST(v.column2 AS INTEGER) AND abs(v.column2) < 1e15 THEN CAST(CAST(v.column2 AS INTEGER) AS TEXT) ELSE CAST(v.column2 AS TEXT) END ELSE CAST(v.column2 AS TEXT) END,
           CASE typeof(v.column3) WHEN 'text' THEN rtrim(v.column3, ' ') WHEN 'real' THEN CASE WHEN v.column3 = CAST(v.column3 AS INTEGER) AND abs(v.column3) < 1e15 THEN CAST(CAST(v.column3 AS INTEGER) AS TEXT) ELSE CAST(v.column3 AS TEXT) END ELSE CAST(v.column3 AS TEXT) END
      FROM (SELECT MAX(IDE_HIST) AS IDE_HIST FROM GN_HISTO) h,
           (VALUES ('COD_EMPR', +OLD.COD_EMPR, NULL),
                   ('NOM_REPO', +OLD.NOM_REPO, NULL),
                   ('DIS_REPO', +OLD.DIS_REPO, NULL)) v
     WHERE v.column2 IS NOT v.column3
       AND CASE typeof(v.column2) WHEN 'text' THEN rtrim(v.column2, ' ') WHEN 'real' THEN CASE WHEN v.column2 = CAST(v.column2 AS INTEGER) AND abs(v.column2) < 1e15 THEN CAST(CAST(v.column2 AS INTEGER) AS TEXT) ELSE CAST(v.column2 AS TEXT) END ELSE CAST(v.column2 AS TEXT) END IS NOT CASE typeof(v.column3) WHEN 'text' THEN rtrim(v.column3, ' ') WHEN 'real' THEN CASE WHEN v.column3 = CAST(v.column3 AS INTEGER) AND abs(v.column3) < 1e15 THEN CAST(CAST(v.column3 AS INTEGER) AS TEXT) ELSE CAST(v.column3 AS TEXT) END ELSE CAST(v.column3 AS TEXT) END;
END
