// The dialect functions on the server, the same as the embedded engine registers in C.
#include "platform/db/pg_backend.h"

namespace db::detail {

// Builds the ordered list of SQL statements that teach a PostgreSQL server the embedded engine's
// functions, its joining of numbers with texts and its sum over comparisons. Nothing runs here;
// the caller gets only the texts. Order matters, because the server checks a SQL-language body
// when it is created: jxc_text, jxc_parse_ts and jxc_val must exist before the functions that call
// them. The list can be run again, since functions are replaced and the domain, operators and
// aggregate are created only if absent. Replacing a function resets its parallel marking, so the
// marking loop has to follow every definition it covers.
QStringList ServerFunctionsSql() {
    // Each entry is one whole statement; the bodies hold semicolons of their own, so they must not
    // be cut there. Number overloads mostly go through jxc_text (700 gives '700'), while joins use
    // jxc_real_text ('700.0'). jxc_datediff counts calendar boundaries for 'm', 'q' and 'yyyy':
    // 2024-01-31 to 2024-02-01 is 1 month. In jxc_format an m directly following an hour means
    // minutes, so 'yyyy-mm-dd hh:mm' prints month, then minutes; a trailing % scales first, so
    // '0.125' with '0.0%' becomes 12.5, then '12.5%'. An unreadable date text comes back
    // unchanged.
    return {
        QStringLiteral("create extension if not exists citext"),
        QStringLiteral("do $$ begin if not exists (select 1 from pg_type where typname='bit_flag') then "
                       "create domain bit_flag as smallint; end if; end $$"),
        // Numbers as text: up to 15 significant digits, no trailing zeros.
        QStringLiteral("create or replace function jxc_text(double precision) returns text language sql immutable "
                       "as $$ select case when $1 = 0 then '0' else $1::numeric::text end $$"),
        // A real joined to a text reads as the embedded engine writes it: 700.0, 3.5.
        QStringLiteral("create or replace function jxc_real_text(double precision) returns text language sql "
                       "immutable as $$ select case when $1 = trunc($1) and abs($1) < 1e15 then "
                       "trunc($1)::bigint::text || '.0' else $1::numeric::text end $$"),
        QStringLiteral("create or replace function jxc_cat(double precision, text) returns text language sql "
                       "immutable as $$ select jxc_real_text($1) || $2 $$"),
        QStringLiteral("create or replace function jxc_cat(text, double precision) returns text language sql "
                       "immutable as $$ select $1 || jxc_real_text($2) $$"),
        // Whole numbers join as their digits; without these the real ones above would take them.
        QStringLiteral("create or replace function jxc_cat(bigint, text) returns text language sql immutable "
                       "as $$ select $1::text || $2 $$"),
        QStringLiteral("create or replace function jxc_cat(text, bigint) returns text language sql immutable "
                       "as $$ select $1 || $2::text $$"),
        QStringLiteral("create or replace function jxc_cat(integer, text) returns text language sql immutable "
                       "as $$ select $1::text || $2 $$"),
        QStringLiteral("create or replace function jxc_cat(text, integer) returns text language sql immutable "
                       "as $$ select $1 || $2::text $$"),
        QStringLiteral("create or replace function jxc_cat(smallint, text) returns text language sql immutable "
                       "as $$ select $1::text || $2 $$"),
        QStringLiteral("create or replace function jxc_cat(text, smallint) returns text language sql immutable "
                       "as $$ select $1 || $2::text $$"),
        QStringLiteral("create or replace function jxc_cat(numeric, text) returns text language sql immutable "
                       "as $$ select $1::text || $2 $$"),
        QStringLiteral("create or replace function jxc_cat(text, numeric) returns text language sql immutable "
                       "as $$ select $1 || $2::text $$"),
        QStringLiteral("do $$ declare t text; begin "
                       "foreach t in array array['double precision','bigint','integer','smallint','numeric'] loop "
                       "if not exists (select 1 from pg_operator where oprname = '||' and oprleft = t::regtype "
                       "and oprright = 'text'::regtype) then "
                       "execute format('create operator || (leftarg = %s, rightarg = text, function = jxc_cat)', t); "
                       "execute format('create operator || (leftarg = text, rightarg = %s, function = jxc_cat)', t); "
                       "end if; end loop; end $$"),
        // ifnull(x, '...'): a number comes back as its text; a text compares by case afterwards, as
        // a function's result does on the embedded engine.
        QStringLiteral("create or replace function jxc_ifnull(text, text) returns text language sql immutable "
                       "as $$ select coalesce($1, $2) $$"),
        QStringLiteral("create or replace function jxc_ifnull(double precision, text) returns text language sql "
                       "immutable as $$ select coalesce(jxc_text($1), $2) $$"),
        QStringLiteral("create or replace function jxc_ifnull_cat(text, text) returns text language sql immutable "
                       "as $$ select coalesce($1, $2) $$"),
        QStringLiteral("create or replace function jxc_ifnull_cat(double precision, text) returns text language sql "
                       "immutable as $$ select coalesce(jxc_real_text($1), $2) $$"),
        QStringLiteral("do $$ declare t text; f text; begin "
                       "foreach f in array array['jxc_ifnull','jxc_ifnull_cat'] loop "
                       "foreach t in array array['bigint','integer','smallint','numeric'] loop "
                       "execute format('create or replace function %s(%s, text) returns text language sql immutable "
                       "as $f$ select coalesce($1::text, $2) $f$', f, t); end loop; end loop; end $$"),
        // The storage class of a value, in the embedded engine's words.
        QStringLiteral("create or replace function jxc_typeof(anyelement) returns text language sql immutable as $$ "
                       "select case when $1 is null then 'null' else case pg_typeof($1)::text "
                       "when 'double precision' then 'real' when 'real' then 'real' when 'numeric' then 'real' "
                       "when 'bigint' then 'integer' when 'integer' then 'integer' when 'smallint' then 'integer' when 'bit_flag' then 'integer' "
                       "when 'boolean' then 'integer' when 'bytea' then 'blob' else 'text' end end $$"),
        // Two numbers joined read as the embedded engine joins them: 3||7.0 is '37.0'.
        QStringLiteral("do $$ declare l text; r text; types text[] := array['double precision','bigint','integer',"
                       "'smallint','numeric']; "
                       "begin foreach l in array types loop foreach r in array types loop "
                       "execute format('create or replace function jxc_cat(%s, %s) returns text language sql immutable "
                       "strict as $f$ select %s || %s $f$', l, r, "
                       "case when l = 'double precision' then 'jxc_real_text($1)' else '$1::text' end, "
                       "case when r = 'double precision' then 'jxc_real_text($2)' else '$2::text' end); "
                       "if not exists (select 1 from pg_operator where oprname = '||' and oprleft = l::regtype "
                       "and oprright = r::regtype) then "
                       "execute format('create operator || (leftarg = %s, rightarg = %s, function = jxc_cat)', l, r); "
                       "end if; end loop; end loop; end $$"),
        // A comparison counts as 1 or 0: sum(x='a') counts the rows where it holds.
        QStringLiteral("create or replace function jxc_sum_flag(bigint, boolean) returns bigint language sql immutable "
                       "as $$ select case when $2 is null then $1 else coalesce($1, 0) + $2::int end $$"),
        QStringLiteral("do $$ begin if not exists (select 1 from pg_proc where proname = 'sum' and "
                       "proargtypes = '16'::oidvector) then "
                       "create aggregate sum(boolean) (sfunc = jxc_sum_flag, stype = bigint); end if; end $$"),
        // The dialect's date texts read without an exception block (a block per row costs a
        // subtransaction): an impossible day is null, a time of day out of range is midnight.
        QStringLiteral("create or replace function jxc_parse_ts(text) returns timestamp language sql immutable as $$ "
                       "select case when m is null or m[1]::int < 1 or m[2]::int not between 1 and 12 or m[3]::int < 1 "
                       "or m[3]::int > case when m[2]::int in (4, 6, 9, 11) then 30 when m[2]::int = 2 then "
                       "case when (m[1]::int % 4 = 0 and m[1]::int % 100 <> 0) or m[1]::int % 400 = 0 then 29 else 28 end "
                       "else 31 end then null "
                       "else make_timestamp(m[1]::int, m[2]::int, m[3]::int, 0, 0, 0) + case when m[4] is not null "
                       "and m[4]::int < 24 and m[5]::int < 60 and coalesce(m[6], '0')::int < 60 then "
                       "make_interval(hours => m[4]::int, mins => m[5]::int, secs => coalesce(m[6], '0')::int) "
                       "else interval '0' end end "
                       "from regexp_match($1, '^\\s*(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?') "
                       "as r(m) $$"),
        // Whether a date text carries a time of day, as the embedded engine reads it.
        QStringLiteral("create or replace function jxc_has_time(text) returns boolean language sql immutable as $$ "
                       "select $1 ~ '^\\s*\\d{4}[-/.]\\d{1,2}[-/.]\\d{1,2}[ T]\\d{1,2}:\\d{1,2}' $$"),
        QStringLiteral("create or replace function jxc_left(text, double precision) returns text language sql immutable "
                       "as $$ select left($1, greatest($2::int, 0)) $$"),
        QStringLiteral("create or replace function jxc_left(double precision, double precision) returns text "
                       "language sql immutable as $$ select left(jxc_text($1), greatest($2::int, 0)) $$"),
        QStringLiteral("create or replace function jxc_right(text, double precision) returns text language sql immutable "
                       "as $$ select right($1, greatest($2::int, 0)) $$"),
        QStringLiteral("create or replace function jxc_right(double precision, double precision) returns text "
                       "language sql immutable as $$ select right(jxc_text($1), greatest($2::int, 0)) $$"),
        QStringLiteral("create or replace function jxc_mid(text, double precision) returns text language sql immutable "
                       "as $$ select substr($1, greatest($2::int, 1)) $$"),
        QStringLiteral("create or replace function jxc_mid(text, double precision, double precision) returns text "
                       "language sql immutable as $$ select substr($1, greatest($2::int, 1), greatest($3::int, 0)) $$"),
        QStringLiteral("create or replace function jxc_mid(double precision, double precision, double precision) "
                       "returns text language sql immutable as $$ select jxc_mid(jxc_text($1), $2, $3) $$"),
        QStringLiteral("create or replace function jxc_len(text) returns bigint language sql immutable "
                       "as $$ select length($1)::bigint $$"),
        QStringLiteral("create or replace function jxc_len(double precision) returns bigint language sql immutable "
                       "as $$ select length(jxc_text($1))::bigint $$"),
        QStringLiteral("create or replace function jxc_val(text) returns double precision language sql immutable as $$ "
                       "select case when $1 is null then null else coalesce((regexp_match($1, "
                       "'^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?)'))[1]::double precision, 0) end $$"),
        QStringLiteral("create or replace function jxc_val(double precision) returns double precision "
                       "language sql immutable as $$ select $1 $$"),
        // A flag the statements test directly ("where isnumeric(x)"); read as a value it is 1 or 0.
        QStringLiteral("create or replace function jxc_isnumeric(text) returns boolean language sql immutable as $$ "
                       "select coalesce($1 ~ '^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?\\s*$', false) $$"),
        QStringLiteral("create or replace function jxc_isnumeric(double precision) returns boolean "
                       "language sql immutable as $$ select $1 is not null $$"),
        QStringLiteral("create or replace function jxc_cstr(text) returns text language sql immutable as $$ select $1 $$"),
        QStringLiteral("create or replace function jxc_cstr(double precision) returns text language sql immutable "
                       "as $$ select jxc_text($1) $$"),
        QStringLiteral("create or replace function jxc_cdbl(text) returns double precision language sql immutable "
                       "as $$ select coalesce(jxc_val($1), 0) $$"),
        QStringLiteral("create or replace function jxc_cdbl(double precision) returns double precision "
                       "language sql immutable as $$ select coalesce($1, 0) $$"),
        // Banker's rounding, as the original conversion does (rint).
        QStringLiteral("create or replace function jxc_clng(double precision) returns bigint language sql immutable "
                       "as $$ select round(coalesce($1, 0))::bigint $$"),
        QStringLiteral("create or replace function jxc_clng(text) returns bigint language sql immutable "
                       "as $$ select round(coalesce(jxc_val($1), 0))::bigint $$"),
        QStringLiteral("create or replace function jxc_cint(double precision) returns bigint language sql immutable "
                       "as $$ select jxc_clng($1) $$"),
        QStringLiteral("create or replace function jxc_cint(text) returns bigint language sql immutable "
                       "as $$ select jxc_clng($1) $$"),
        QStringLiteral("create or replace function jxc_int(double precision) returns bigint language sql immutable "
                       "as $$ select floor($1)::bigint $$"),
        QStringLiteral("create or replace function jxc_int(text) returns bigint language sql immutable "
                       "as $$ select floor(jxc_val($1))::bigint $$"),
        QStringLiteral("create or replace function jxc_ucase(text) returns text language sql immutable "
                       "as $$ select upper($1) $$"),
        QStringLiteral("create or replace function jxc_lcase(text) returns text language sql immutable "
                       "as $$ select lower($1) $$"),
        // Half away from zero, as the embedded engine rounds.
        QStringLiteral("create or replace function jxc_round(double precision) returns double precision "
                       "language sql immutable as $$ select round($1::numeric)::double precision $$"),
        QStringLiteral("create or replace function jxc_round(double precision, double precision) returns "
                       "double precision language sql immutable as $$ "
                       "select round($1::numeric, greatest($2::int, 0))::double precision $$"),
        QStringLiteral("create or replace function jxc_now() returns text language sql volatile "
                       "as $$ select to_char(localtimestamp, 'YYYY-MM-DD HH24:MI:SS') $$"),
        QStringLiteral("create or replace function jxc_date() returns text language sql volatile "
                       "as $$ select to_char(localtimestamp, 'YYYY-MM-DD') $$"),
        QStringLiteral("create or replace function jxc_year(text) returns integer language sql immutable "
                       "as $$ select extract(year from jxc_parse_ts($1))::int $$"),
        QStringLiteral("create or replace function jxc_month(text) returns integer language sql immutable "
                       "as $$ select extract(month from jxc_parse_ts($1))::int $$"),
        QStringLiteral("create or replace function jxc_day(text) returns integer language sql immutable "
                       "as $$ select extract(day from jxc_parse_ts($1))::int $$"),
        // Date arithmetic of the engine itself. Each body is one expression without a FROM, so the
        // planner inlines it into the statement: a constant date text is read once when the
        // statement is planned, not once per row (a condition "date < dateadd(...)" stays cheap).
        QStringLiteral(
            "create or replace function jxc_datediff(text, text, text) returns bigint language sql immutable as $$ "
            "select case when lower(trim($1)) in ('w', 'ww') then "
            "((jxc_parse_ts($3)::date - jxc_parse_ts($2)::date) / 7)::bigint "
            "when lower(trim($1)) = 'm' then ((extract(year from jxc_parse_ts($3)) - extract(year from jxc_parse_ts($2))) "
            "* 12 + extract(month from jxc_parse_ts($3)) - extract(month from jxc_parse_ts($2)))::bigint "
            "when lower(trim($1)) = 'yyyy' then "
            "(extract(year from jxc_parse_ts($3)) - extract(year from jxc_parse_ts($2)))::bigint "
            "when lower(trim($1)) = 'q' then ((extract(year from jxc_parse_ts($3)) - extract(year from jxc_parse_ts($2))) "
            "* 4 + (extract(month from jxc_parse_ts($3))::int - 1) / 3 - "
            "(extract(month from jxc_parse_ts($2))::int - 1) / 3)::bigint "
            "when lower(trim($1)) = 'h' then trunc(extract(epoch from jxc_parse_ts($3) - jxc_parse_ts($2)) / 3600)::bigint "
            "when lower(trim($1)) = 'n' then trunc(extract(epoch from jxc_parse_ts($3) - jxc_parse_ts($2)) / 60)::bigint "
            "when lower(trim($1)) = 's' then extract(epoch from jxc_parse_ts($3) - jxc_parse_ts($2))::bigint "
            "else (jxc_parse_ts($3)::date - jxc_parse_ts($2)::date)::bigint end $$"),
        // Stable, not immutable: to_char is, and an immutable body with it is never inlined.
        QStringLiteral(
            "create or replace function jxc_dateadd(text, double precision, text) returns text language sql "
            "stable as $$ select to_char(jxc_parse_ts($3) + case lower(trim($1)) "
            "when 'ww' then make_interval(days => 7 * trunc($2)::bigint::int) "
            "when 'm' then make_interval(months => trunc($2)::bigint::int) "
            "when 'q' then make_interval(months => 3 * trunc($2)::bigint::int) "
            "when 'yyyy' then make_interval(years => trunc($2)::bigint::int) "
            "when 'h' then make_interval(hours => trunc($2)::bigint::int) "
            "when 'n' then make_interval(mins => trunc($2)::bigint::int) "
            "when 's' then make_interval(secs => trunc($2)) "
            "else make_interval(days => trunc($2)::bigint::int) end, "
            "case when lower(trim($1)) in ('h', 'n', 's') or jxc_has_time($3) then 'YYYY-MM-DD HH24:MI:SS' "
            "else 'YYYY-MM-DD' end) $$"),
        // format(value, pattern): the date and number patterns the system uses.
        QStringLiteral(
            "create or replace function jxc_format(text, text) returns text language plpgsql immutable as $$ "
            "declare p text := trim(coalesce($2, '')); lp text := lower(p); d timestamp; o text := ''; i int := 1; "
            "c text; n int; lasthour boolean := false; v double precision; pct boolean; dec int; dot int; s text; "
            "begin if $1 is null then return null; end if; if p = '' then return $1; end if; "
            "if lp ~ '[ydhn]' or (lp ~ 'm' and lp !~ '0') then "
            "  d := jxc_parse_ts($1); if d is null then return $1; end if; "
            "  while i <= length(p) loop c := lower(substr(p, i, 1)); n := 1; "
            "    if c in ('y','m','d','h','n','s') then "
            "      while i + n <= length(p) and lower(substr(p, i + n, 1)) = c loop n := n + 1; end loop; end if; "
            "    if c = 'y' then o := o || case when n >= 4 then to_char(d, 'YYYY') else to_char(d, 'YY') end; lasthour := false; "
            "    elsif c = 'm' and lasthour then o := o || case when n >= 2 then to_char(d, 'MI') else to_char(d, 'FMMI') end; lasthour := false; "
            "    elsif c = 'm' then o := o || case when n >= 2 then to_char(d, 'MM') else to_char(d, 'FMMM') end; "
            "    elsif c = 'd' then o := o || case when n >= 2 then to_char(d, 'DD') else to_char(d, 'FMDD') end; lasthour := false; "
            "    elsif c = 'h' then o := o || case when n >= 2 then to_char(d, 'HH24') else to_char(d, 'FMHH24') end; lasthour := true; "
            "    elsif c = 'n' then o := o || case when n >= 2 then to_char(d, 'MI') else to_char(d, 'FMMI') end; lasthour := false; "
            "    elsif c = 's' then o := o || case when n >= 2 then to_char(d, 'SS') else to_char(d, 'FMSS') end; lasthour := false; "
            "    else o := o || substr(p, i, 1); end if; i := i + n; end loop; return o; end if; "
            "v := coalesce(jxc_val($1), 0); pct := right(p, 1) = '%'; if pct then p := left(p, -1); v := v * 100; end if; "
            "dot := strpos(p, '.'); dec := case when dot > 0 then length(p) - dot else 0 end; "
            "v := round((v + sign(v) * 1e-9)::numeric, dec)::double precision; "
            "if strpos(p, ',') > 0 then s := trim(to_char(v, 'FM999,999,999,999,990' || case when dec > 0 then '.' || repeat('0', dec) else '' end)); "
            "else s := trim(to_char(v, 'FM999999999999990' || case when dec > 0 then '.' || repeat('0', dec) else '' end)); end if; "
            "if dot = 0 and left(p, 1) = '#' and strpos(p, '0') = 0 and s = '0' then s := ''; end if; "
            "if pct then s := s || '%'; end if; return s; end $$"),
        QStringLiteral("create or replace function jxc_format(double precision, text) returns text language sql "
                       "immutable as $$ select jxc_format(jxc_text($1), $2) $$"),
        QStringLiteral("create or replace function jxc_format(text) returns text language sql immutable "
                       "as $$ select $1 $$"),
        QStringLiteral("create or replace function jxc_format(double precision) returns text language sql immutable "
                       "as $$ select jxc_text($1) $$"),
        // Folded to true; being parallel unsafe, it keeps a statement in the one server process:
        // a portion read along an index is done before parallel workers could have started.
        QStringLiteral("create or replace function jxc_one_process() returns boolean language sql immutable "
                       "parallel unsafe as $$ select true $$"),
        // Each function above but the clock's and the one-process marker reads its arguments
        // alone: safe in the server's parallel workers. A function not so marked keeps every
        // statement that calls it (a rounded margin in a year's sums) in one server process.
        QStringLiteral("do $$ declare f regprocedure; begin for f in select p.oid::regprocedure from pg_proc p "
                       "where p.pronamespace = current_schema()::regnamespace and p.prokind = 'f' "
                       "and p.proname like 'jxc\\_%' and p.provolatile <> 'v' and p.proname <> 'jxc_one_process' "
                       "loop execute format('alter function %s parallel safe', f); end loop; end $$"),
        // Last: a database that has it has every function above.
        QStringLiteral("create or replace function %1() returns integer language sql immutable as $$ select 1 $$")
            .arg(QLatin1String(kFunctionsMarker)),
    };
}

}  // namespace db::detail
