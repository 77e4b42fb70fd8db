-- Users read their saved filters and the server writes them as the
-- signed-in user; the policy below keeps each user to their own rows.
GRANT SELECT ON GN_FILTR TO zorvik_lector
;
GRANT INSERT, UPDATE, DELETE ON GN_FILTR TO zorvik_usuario
;
-- A user's own rows only, of their companies, for reading and writing alike.
ALTER TABLE GN_FILTR ENABLE ROW LEVEL SECURITY
;
CREATE POLICY zorvik_propios ON GN_FILTR
  USING (UPPER(COD_USUA) = UPPER(SESSION_USER)
         AND COD_EMPR IN (SELECT u.COD_EMPR FROM GN_UEMPR u WHERE UPPER(u.COD_USUA) = UPPER(SESSION_USER)))
