-- The portable SQL functions, under the same names as the ones the program registers on SQLite.
-- Month and year steps clamp to the month's end, as interval arithmetic does.

create or replace function add_period(unit varchar, n integer, ts timestamp) returns timestamp
language sql immutable as $$
  select case lower(unit)
    when 'd' then ts + make_interval(days => n)
    when 'ww' then ts + make_interval(days => 7 * n)
    when 'm' then ts + make_interval(months => n)
    when 'yyyy' then ts + make_interval(years => n)
  end
$$;

create or replace function add_period(unit varchar, n integer, d date) returns date
language sql immutable as $$
  select cast(add_period(unit, n, cast(d as timestamp)) as date)
$$;

create or replace function year_of(ts timestamp) returns integer
language sql immutable as $$ select cast(extract(year from ts) as integer) $$;

create or replace function month_of(ts timestamp) returns integer
language sql immutable as $$ select cast(extract(month from ts) as integer) $$;

create or replace function day_of(ts timestamp) returns integer
language sql immutable as $$ select cast(extract(day from ts) as integer) $$;

create or replace function days_between(a timestamp, b timestamp) returns integer
language sql immutable as $$ select cast(b as date) - cast(a as date) $$;
