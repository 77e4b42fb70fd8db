-- Step 8 on PostgreSQL: one trigger function writes the history of both
-- tables. It runs as its owner, the owner of the tables (SECURITY DEFINER,
-- search_path pinned to the tables' schema), so that it writes GN_HISTO
-- and GN_HISCA, which no user may write. The user is session_user (the
-- role that signed in, which SET ROLE leaves alone): the code of the
-- suite's user of that name, or else the role's own name. The batch is the
-- transaction's zorvik.lote (set_config(..., true)), which an import sets.
--
-- The key of a row as LLA_ANTE and LLA_DESP hold it (008.sql): the JSON
-- text SQLite's json_array writes, without blanks between the elements.
CREATE FUNCTION gn_historia_llave(fila nm_ecopr) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE
  RETURN '[' || COALESCE(CAST(fila.cod_empr AS text), 'null')
             || ',' || COALESCE(CAST(to_json(rtrim(fila.cod_secc)) AS text), 'null')
             || ',' || COALESCE(CAST(to_json(rtrim(fila.tip_ecpr)) AS text), 'null')
             || ',' || COALESCE(CAST(fila.cod_ccos AS text), 'null')
             || ',' || COALESCE(CAST(to_json(rtrim(fila.tip_enti)) AS text), 'null')
             || ',' || COALESCE(CAST(fila.cod_enti AS text), 'null')
             || ',' || COALESCE(CAST(to_json(rtrim(fila.cod_cuen)) AS text), 'null')
             || ',' || COALESCE(CAST(to_json(rtrim(fila.tip_cuen)) AS text), 'null') || ']'
;
CREATE FUNCTION gn_historia_llave(fila gn_disre) RETURNS text
  LANGUAGE sql STABLE PARALLEL SAFE
  RETURN '[' || COALESCE(CAST(fila.cod_empr AS text), 'null')
             || ',' || COALESCE(CAST(to_json(rtrim(fila.nom_repo)) AS text), 'null') || ']'
;
-- The fields of a row in the text form of GN_HISCA (008.sql), in the order
-- the trigger names them: a DOUBLE PRECISION goes to NUMERIC, which keeps 15
-- significant digits.
CREATE FUNCTION gn_historia_valores(fila nm_ecopr) RETURNS text[]
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN ARRAY[CAST(fila.cod_empr AS text),
               rtrim(fila.cod_secc),
               rtrim(fila.tip_ecpr),
               CAST(fila.cod_ccos AS text),
               rtrim(fila.tip_enti),
               CAST(fila.cod_enti AS text),
               CAST(CAST(fila.nit_enti AS numeric) AS text),
               rtrim(fila.cod_cuen),
               rtrim(fila.tip_cuen),
               rtrim(fila.pos_cins),
               rtrim(fila.car_gord),
               rtrim(fila.med_pago),
               rtrim(fila.nom_exdr),
               CAST(fila.tip_exdr AS text),
               rtrim(fila.car_gxdr),
               CAST(CAST(fila.cod_pila AS numeric) AS text),
               CAST(fila.cod_cont AS text)]
;
CREATE FUNCTION gn_historia_valores(fila gn_disre) RETURNS text[]
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN ARRAY[CAST(fila.cod_empr AS text),
               rtrim(fila.nom_repo),
               rtrim(fila.dis_repo)]
;
-- One branch a table takes its row's fields; a change of nothing but the
-- stamp or the identity writes nothing.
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
  tabla text;
  empresa smallint;
  registro bigint;
  llave_ante text;
  llave_desp text;
  campos text[];
  antes text[];
  despues text[];
BEGIN
  IF TG_TABLE_NAME = 'nm_ecopr' THEN
    IF TG_OP <> 'INSERT' THEN o_ecopr := OLD; llave_ante := gn_historia_llave(o_ecopr); END IF;
    IF TG_OP <> 'DELETE' THEN n_ecopr := NEW; llave_desp := gn_historia_llave(n_ecopr); END IF;
    tabla := 'NM_ECOPR';
    empresa := COALESCE(n_ecopr.cod_empr, o_ecopr.cod_empr);
    registro := COALESCE(n_ecopr.ide_ecpr, o_ecopr.ide_ecpr);
    campos := ARRAY['COD_EMPR', 'COD_SECC', 'TIP_ECPR', 'COD_CCOS', 'TIP_ENTI', 'COD_ENTI', 'NIT_ENTI', 'COD_CUEN', 'TIP_CUEN', 'POS_CINS', 'CAR_GORD', 'MED_PAGO', 'NOM_EXDR', 'TIP_EXDR', 'CAR_GXDR', 'COD_PILA', 'COD_CONT'];
    antes := gn_historia_valores(o_ecopr);
    despues := gn_historia_valores(n_ecopr);
  END IF;
  IF TG_TABLE_NAME = 'gn_disre' THEN
    IF TG_OP <> 'INSERT' THEN o_disre := OLD; llave_ante := gn_historia_llave(o_disre); END IF;
    IF TG_OP <> 'DELETE' THEN n_disre := NEW; llave_desp := gn_historia_llave(n_disre); END IF;
    tabla := 'GN_DISRE';
    empresa := COALESCE(n_disre.cod_empr, o_disre.cod_empr);
    registro := NULL;
    campos := ARRAY['COD_EMPR', 'NOM_REPO', 'DIS_REPO'];
    antes := gn_historia_valores(o_disre);
    despues := gn_historia_valores(n_disre);
  END IF;
  WITH cambiados AS (
    SELECT c.campo, c.ante, c.desp FROM unnest(campos, antes, despues) AS c(campo, ante, desp)
     WHERE c.ante IS DISTINCT FROM c.desp
  ), nuevo AS (
    INSERT INTO GN_HISTO (TAB_HIST, COD_EMPR, IDE_REGI, LLA_ANTE, LLA_DESP, OPE_HIST, USU_HIST, HOR_HIST, LOT_HIST)
    SELECT tabla, empresa, registro, llave_ante, llave_desp, operacion, usuario, LOCALTIMESTAMP(3), lote
     WHERE EXISTS (SELECT 1 FROM cambiados)
    RETURNING IDE_HIST
  )
  INSERT INTO GN_HISCA (IDE_HIST, COD_EMPR, CAM_HISC, ANT_HISC, DES_HISC)
  SELECT h.IDE_HIST, empresa, c.campo, c.ante, c.desp FROM nuevo h, cambiados c;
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
  EXECUTE format('ALTER FUNCTION gn_historia_llave(nm_ecopr) OWNER TO %I', dueno);
  EXECUTE format('ALTER FUNCTION gn_historia_llave(gn_disre) OWNER TO %I', dueno);
  EXECUTE format('ALTER FUNCTION gn_historia_valores(nm_ecopr) OWNER TO %I', dueno);
  EXECUTE format('ALTER FUNCTION gn_historia_valores(gn_disre) OWNER TO %I', dueno);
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
