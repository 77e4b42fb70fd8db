-- Step 8 on PostgreSQL: one trigger function writes the history of both
-- tables. It runs as its owner, the owner of the tables (SECURITY DEFINER,
-- search_path pinned to the tables' schema), so that it writes GN_HISTO
-- and GN_HISCA, which no user may write. The user is session_user (the
-- role that signed in, which SET ROLE leaves alone): the code of the
-- suite's user of that name, or else the role's own name. The batch is the
-- transaction's zorvik.lote (set_config(..., true)), which an import sets.
--
-- A value in the history's text form (008.sql); a number goes through
-- DOUBLE PRECISION to NUMERIC, which keeps 15 significant digits.
CREATE FUNCTION gn_historia_texto(valor jsonb) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN CASE jsonb_typeof(valor)
           WHEN 'number' THEN CAST(CAST(CAST(CAST(valor AS text) AS double precision) AS numeric) AS text)
           WHEN 'string' THEN rtrim(valor #>> '{}', ' ')
           ELSE valor #>> '{}'
         END
;
-- The key of a row (jsonb) as LLA_ANTE and LLA_DESP hold it.
CREATE FUNCTION gn_historia_llave(fila jsonb, llaves text[]) RETURNS text
  LANGUAGE sql IMMUTABLE PARALLEL SAFE
  RETURN (SELECT string_agg(replace(replace(COALESCE(gn_historia_texto(fila -> l.k), ''), '\', '\\'), '|', '\|'), '|'
                            ORDER BY l.n)
            FROM unnest(llaves) WITH ORDINALITY AS l(k, n)
           WHERE fila IS NOT NULL)
;
-- The trigger's arguments: the identity column (empty: none), then the key
-- columns in the order of the primary key, all in lower case.
CREATE FUNCTION gn_historia() RETURNS trigger
  LANGUAGE plpgsql SECURITY DEFINER
AS $$
DECLARE
  antes jsonb := CASE WHEN TG_OP <> 'INSERT' THEN to_jsonb(OLD) END;
  despues jsonb := CASE WHEN TG_OP <> 'DELETE' THEN to_jsonb(NEW) END;
  fila jsonb := COALESCE(despues, antes);
  propias text[] := ARRAY['act_usua', 'act_hora', 'act_esta', TG_ARGV[0]];
  llaves text[] := TG_ARGV[1:];
BEGIN
  WITH campos AS (
    SELECT upper(k) AS campo, gn_historia_texto(antes -> k) AS ante, gn_historia_texto(despues -> k) AS desp
      FROM jsonb_object_keys(fila) AS k
     WHERE k <> ALL (propias)
  ), cambiados AS (
    SELECT campo, ante, desp FROM campos WHERE ante IS DISTINCT FROM desp
  ), nuevo AS (
    INSERT INTO GN_HISTO (TAB_HIST, COD_EMPR, IDE_REGI, LLA_ANTE, LLA_DESP, OPE_HIST, USU_HIST, HOR_HIST, LOT_HIST)
    SELECT upper(TG_TABLE_NAME), CAST(fila ->> 'cod_empr' AS smallint),
           CASE WHEN TG_ARGV[0] <> '' THEN CAST(fila ->> TG_ARGV[0] AS bigint) END,
           gn_historia_llave(antes, llaves), gn_historia_llave(despues, llaves),
           CASE TG_OP WHEN 'INSERT' THEN 'A' WHEN 'UPDATE' THEN 'M' ELSE 'B' END,
           COALESCE((SELECT rtrim(u.COD_USUA) FROM GN_USUAR u WHERE UPPER(u.COD_USUA) = UPPER(session_user) LIMIT 1),
                    session_user),
           LOCALTIMESTAMP(3), NULLIF(current_setting('zorvik.lote', true), '')
     WHERE EXISTS (SELECT 1 FROM cambiados)
    RETURNING IDE_HIST, COD_EMPR
  )
  INSERT INTO GN_HISCA (IDE_HIST, COD_EMPR, CAM_HISC, ANT_HISC, DES_HISC)
  SELECT n.IDE_HIST, n.COD_EMPR, c.campo, c.ante, c.desp FROM nuevo n, cambiados c;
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
  EXECUTE format('ALTER FUNCTION gn_historia_texto(jsonb) OWNER TO %I', dueno);
  EXECUTE format('ALTER FUNCTION gn_historia_llave(jsonb, text[]) OWNER TO %I', dueno);
END
$$
;
-- Fired by the server itself, which needs no right to run it; nobody may
-- call it.
REVOKE EXECUTE ON FUNCTION gn_historia() FROM PUBLIC
;
CREATE TRIGGER nm_ecopr_historia AFTER INSERT OR UPDATE OR DELETE ON NM_ECOPR
  FOR EACH ROW EXECUTE FUNCTION gn_historia('ide_ecpr', 'cod_empr', 'cod_secc', 'tip_ecpr', 'cod_ccos', 'tip_enti',
                                             'cod_enti', 'cod_cuen', 'tip_cuen')
;
CREATE TRIGGER gn_disre_historia AFTER INSERT OR UPDATE OR DELETE ON GN_DISRE
  FOR EACH ROW EXECUTE FUNCTION gn_historia('', 'cod_empr', 'nom_repo')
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
