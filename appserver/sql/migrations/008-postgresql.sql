-- Step 8 on PostgreSQL: one trigger function writes the history of both
-- tables. It runs as its owner, the owner of the tables (SECURITY DEFINER,
-- search_path pinned to the tables' schema), so that it writes GN_HISTO
-- and GN_HISCA, which no user may write. The user is session_user (the
-- role that signed in, which SET ROLE leaves alone): the code of the
-- suite's user of that name, or else the role's own name. The batch is the
-- transaction's zorvik.lote (set_config(..., true)), which an import sets.
--
-- One branch a table, each with its columns: a value in the history's
-- text form (008.sql), where a DOUBLE PRECISION goes to NUMERIC, which keeps
-- 15 significant digits; the key as the JSON text SQLite's json_array
-- writes (no blanks between the elements). A
-- change of nothing but the stamp or the identity writes nothing.
CREATE FUNCTION gn_historia() RETURNS trigger
  LANGUAGE plpgsql SECURITY DEFINER
AS $$
DECLARE
  o_ecopr nm_ecopr;
  n_ecopr nm_ecopr;
  o_disre gn_disre;
  n_disre gn_disre;
  operacion char(1) := CASE TG_OP WHEN 'INSERT' THEN 'A' WHEN 'UPDATE' THEN 'M' ELSE 'B' END;
  usuario text := COALESCE((SELECT rtrim(u.COD_USUA) FROM GN_USUAR u WHERE UPPER(u.COD_USUA) = UPPER(session_user)
                            LIMIT 1), session_user);
  lote text := NULLIF(current_setting('zorvik.lote', true), '');
BEGIN
  IF TG_TABLE_NAME = 'nm_ecopr' THEN
    IF TG_OP <> 'INSERT' THEN o_ecopr := OLD; END IF;
    IF TG_OP <> 'DELETE' THEN n_ecopr := NEW; END IF;
    WITH campos (campo, ante, desp) AS (
      VALUES ('COD_EMPR', CAST(o_ecopr.cod_empr AS text), CAST(n_ecopr.cod_empr AS text)),
                     ('COD_SECC', rtrim(o_ecopr.cod_secc), rtrim(n_ecopr.cod_secc)),
                     ('TIP_ECPR', rtrim(o_ecopr.tip_ecpr), rtrim(n_ecopr.tip_ecpr)),
                     ('COD_CCOS', CAST(o_ecopr.cod_ccos AS text), CAST(n_ecopr.cod_ccos AS text)),
                     ('TIP_ENTI', rtrim(o_ecopr.tip_enti), rtrim(n_ecopr.tip_enti)),
                     ('COD_ENTI', CAST(o_ecopr.cod_enti AS text), CAST(n_ecopr.cod_enti AS text)),
                     ('NIT_ENTI', CAST(CAST(o_ecopr.nit_enti AS numeric) AS text), CAST(CAST(n_ecopr.nit_enti AS numeric) AS text)),
                     ('COD_CUEN', rtrim(o_ecopr.cod_cuen), rtrim(n_ecopr.cod_cuen)),
                     ('TIP_CUEN', rtrim(o_ecopr.tip_cuen), rtrim(n_ecopr.tip_cuen)),
                     ('POS_CINS', rtrim(o_ecopr.pos_cins), rtrim(n_ecopr.pos_cins)),
                     ('CAR_GORD', rtrim(o_ecopr.car_gord), rtrim(n_ecopr.car_gord)),
                     ('MED_PAGO', rtrim(o_ecopr.med_pago), rtrim(n_ecopr.med_pago)),
                     ('NOM_EXDR', rtrim(o_ecopr.nom_exdr), rtrim(n_ecopr.nom_exdr)),
                     ('TIP_EXDR', CAST(o_ecopr.tip_exdr AS text), CAST(n_ecopr.tip_exdr AS text)),
                     ('CAR_GXDR', rtrim(o_ecopr.car_gxdr), rtrim(n_ecopr.car_gxdr)),
                     ('COD_PILA', CAST(CAST(o_ecopr.cod_pila AS numeric) AS text), CAST(CAST(n_ecopr.cod_pila AS numeric) AS text)),
                     ('COD_CONT', CAST(o_ecopr.cod_cont AS text), CAST(n_ecopr.cod_cont AS text))
    ), cambiados AS (
      SELECT campo, ante, desp FROM campos WHERE ante IS DISTINCT FROM desp
    ), nuevo AS (
      INSERT INTO GN_HISTO (TAB_HIST, COD_EMPR, IDE_REGI, LLA_ANTE, LLA_DESP, OPE_HIST, USU_HIST, HOR_HIST, LOT_HIST)
      SELECT 'NM_ECOPR', COALESCE(n_ecopr.cod_empr, o_ecopr.cod_empr), CAST(COALESCE(n_ecopr.ide_ecpr, o_ecopr.ide_ecpr) AS bigint),
             CASE WHEN TG_OP <> 'INSERT' THEN '[' || COALESCE(CAST(o_ecopr.cod_empr AS text), 'null')
             || ',' || COALESCE(CAST(to_json(rtrim(o_ecopr.cod_secc)) AS text), 'null')
             || ',' || COALESCE(CAST(to_json(rtrim(o_ecopr.tip_ecpr)) AS text), 'null')
             || ',' || COALESCE(CAST(o_ecopr.cod_ccos AS text), 'null')
             || ',' || COALESCE(CAST(to_json(rtrim(o_ecopr.tip_enti)) AS text), 'null')
             || ',' || COALESCE(CAST(o_ecopr.cod_enti AS text), 'null')
             || ',' || COALESCE(CAST(to_json(rtrim(o_ecopr.cod_cuen)) AS text), 'null')
             || ',' || COALESCE(CAST(to_json(rtrim(o_ecopr.tip_cuen)) AS text), 'null') || ']' END,
             CASE WHEN TG_OP <> 'DELETE' THEN '[' || COALESCE(CAST(n_ecopr.cod_empr AS text), 'null')
             || ',' || COALESCE(CAST(to_json(rtrim(n_ecopr.cod_secc)) AS text), 'null')
             || ',' || COALESCE(CAST(to_json(rtrim(n_ecopr.tip_ecpr)) AS text), 'null')
             || ',' || COALESCE(CAST(n_ecopr.cod_ccos AS text), 'null')
             || ',' || COALESCE(CAST(to_json(rtrim(n_ecopr.tip_enti)) AS text), 'null')
             || ',' || COALESCE(CAST(n_ecopr.cod_enti AS text), 'null')
             || ',' || COALESCE(CAST(to_json(rtrim(n_ecopr.cod_cuen)) AS text), 'null')
             || ',' || COALESCE(CAST(to_json(rtrim(n_ecopr.tip_cuen)) AS text), 'null') || ']' END,
             operacion, usuario, LOCALTIMESTAMP(3), lote
       WHERE EXISTS (SELECT 1 FROM cambiados)
      RETURNING IDE_HIST, COD_EMPR
    )
    INSERT INTO GN_HISCA (IDE_HIST, COD_EMPR, CAM_HISC, ANT_HISC, DES_HISC)
    SELECT h.IDE_HIST, h.COD_EMPR, c.campo, c.ante, c.desp FROM nuevo h, cambiados c;
  END IF;
  IF TG_TABLE_NAME = 'gn_disre' THEN
    IF TG_OP <> 'INSERT' THEN o_disre := OLD; END IF;
    IF TG_OP <> 'DELETE' THEN n_disre := NEW; END IF;
    WITH campos (campo, ante, desp) AS (
      VALUES ('COD_EMPR', CAST(o_disre.cod_empr AS text), CAST(n_disre.cod_empr AS text)),
                     ('NOM_REPO', rtrim(o_disre.nom_repo), rtrim(n_disre.nom_repo)),
                     ('DIS_REPO', rtrim(o_disre.dis_repo), rtrim(n_disre.dis_repo))
    ), cambiados AS (
      SELECT campo, ante, desp FROM campos WHERE ante IS DISTINCT FROM desp
    ), nuevo AS (
      INSERT INTO GN_HISTO (TAB_HIST, COD_EMPR, IDE_REGI, LLA_ANTE, LLA_DESP, OPE_HIST, USU_HIST, HOR_HIST, LOT_HIST)
      SELECT 'GN_DISRE', COALESCE(n_disre.cod_empr, o_disre.cod_empr), NULL,
             CASE WHEN TG_OP <> 'INSERT' THEN '[' || COALESCE(CAST(o_disre.cod_empr AS text), 'null')
             || ',' || COALESCE(CAST(to_json(rtrim(o_disre.nom_repo)) AS text), 'null') || ']' END,
             CASE WHEN TG_OP <> 'DELETE' THEN '[' || COALESCE(CAST(n_disre.cod_empr AS text), 'null')
             || ',' || COALESCE(CAST(to_json(rtrim(n_disre.nom_repo)) AS text), 'null') || ']' END,
             operacion, usuario, LOCALTIMESTAMP(3), lote
       WHERE EXISTS (SELECT 1 FROM cambiados)
      RETURNING IDE_HIST, COD_EMPR
    )
    INSERT INTO GN_HISCA (IDE_HIST, COD_EMPR, CAM_HISC, ANT_HISC, DES_HISC)
    SELECT h.IDE_HIST, h.COD_EMPR, c.campo, c.ante, c.desp FROM nuevo h, cambiados c;
  END IF;
  RETURN NULL;
END
$$
;
-- Owned by the tables' owner, searching only their schema (pg_catalog
-- first, the session's temporary schema last), whoever takes this step.
DO $$
DECLARE
  dueno name := (SELECT tableowner FROM pg_tables WHERE tablename = 'nm_ecopr' AND schemaname = current_schema());
BEGIN
  EXECUTE format('ALTER FUNCTION gn_historia() OWNER TO %I', dueno);
  EXECUTE format('ALTER FUNCTION gn_historia() SET search_path = pg_catalog, %I, pg_temp', current_schema());
END
$$
;
-- Fired by the server itself, which needs no right to run it; nobody may
-- call it.
REVOKE EXECUTE ON FUNCTION gn_historia() FROM PUBLIC
;
CREATE TRIGGER nm_ecopr_historia AFTER INSERT OR UPDATE OR DELETE ON NM_ECOPR
  FOR EACH ROW EXECUTE FUNCTION gn_historia()
;
CREATE TRIGGER gn_disre_historia AFTER INSERT OR UPDATE OR DELETE ON GN_DISRE
  FOR EACH ROW EXECUTE FUNCTION gn_historia()
;
-- The users of a company read its history; nobody but the function writes it.
GRANT SELECT ON GN_HISTO, GN_HISCA TO zorvik_lector
;
ALTER TABLE GN_HISTO ENABLE ROW LEVEL SECURITY
;
CREATE POLICY zorvik_empresas ON GN_HISTO FOR SELECT
  USING (COD_EMPR IN (SELECT u.COD_EMPR FROM GN_UEMPR u WHERE UPPER(u.COD_USUA) = UPPER(SESSION_USER)))
;
ALTER TABLE GN_HISCA ENABLE ROW LEVEL SECURITY
;
CREATE POLICY zorvik_empresas ON GN_HISCA FOR SELECT
  USING (COD_EMPR IN (SELECT u.COD_EMPR FROM GN_UEMPR u WHERE UPPER(u.COD_USUA) = UPPER(SESSION_USER)))
