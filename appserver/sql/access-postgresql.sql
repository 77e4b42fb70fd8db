-- Roles, rights and row-level security of the Zorvik database on PostgreSQL,
-- installed with the schema by a superuser. Statements are separated by a
-- line holding only ";".
--
-- zorvik_lector  what client command text runs as: the server's reader
--                connection signs in as the user and does SET ROLE to it.
--                SELECT on the module's tables; of the users table only the
--                code, name and type, never the password columns.
-- zorvik_usuario given to every user of the suite (GRANT zorvik_usuario TO
--                <role>): holds zorvik_lector, so that SET ROLE is allowed,
--                and writes the tables the server writes.
-- Roles belong to the whole cluster: a second Zorvik database reuses them.
-- Functions with side effects are taken from PUBLIC by step 6
-- (migrations/006-postgresql.sql).
DO $$
BEGIN
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'zorvik_lector') THEN
    CREATE ROLE zorvik_lector NOLOGIN;
  END IF;
  IF NOT EXISTS (SELECT FROM pg_roles WHERE rolname = 'zorvik_usuario') THEN
    CREATE ROLE zorvik_usuario NOLOGIN;
  END IF;
END
$$
;
GRANT zorvik_lector TO zorvik_usuario
;
GRANT SELECT ON GN_EMPRE, GN_INFSC, NM_ENTID, GN_TERCE, NM_NCCON, nm_tnomi, nm_gprot, gn_ccost, nm_gacon,
  NM_ECOPR, GN_UEMPR, GN_PPROG, GN_NOTAS TO zorvik_lector
;
GRANT SELECT (COD_USUA, NOM_USUA, TIP_USUA) ON GN_USUAR TO zorvik_lector
;
GRANT INSERT, UPDATE, DELETE ON NM_ECOPR, GN_NOTAS TO zorvik_usuario
;
-- A company's rows only for the users that may work on it (GN_UEMPR), named
-- by session_user: the role that signed in, which SET ROLE does not change
-- and only a superuser could. Codes and role names match without regard to
-- case. The tables' owner (the installing role) is not restricted.
ALTER TABLE GN_UEMPR ENABLE ROW LEVEL SECURITY
;
CREATE POLICY zorvik_propias ON GN_UEMPR USING (UPPER(COD_USUA) = UPPER(SESSION_USER))
;
DO $$
DECLARE
  t text;
BEGIN
  FOREACH t IN ARRAY ARRAY['gn_empre', 'gn_infsc', 'nm_entid', 'gn_terce', 'nm_nccon', 'nm_tnomi', 'nm_gprot',
                           'gn_ccost', 'nm_gacon', 'nm_ecopr'] LOOP
    EXECUTE format('ALTER TABLE %I ENABLE ROW LEVEL SECURITY', t);
    EXECUTE format('CREATE POLICY zorvik_empresas ON %I USING (cod_empr IN '
                   '(SELECT u.cod_empr FROM gn_uempr u WHERE UPPER(u.cod_usua) = UPPER(SESSION_USER)))', t);
  END LOOP;
END
$$
